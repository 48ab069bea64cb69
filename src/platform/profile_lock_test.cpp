#include "platform/profile_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "testing/temporary_folder.h"

namespace rvx {
namespace {

namespace fs = std::filesystem;

TEST(BrowserHoldsProfileTest, OnlyALiveHolderOnThisHostCounts) {
  const TemporaryFolderForTests folder;
  const fs::path& profile = folder.path();
  char hostName[256] = {};
  ASSERT_EQ(gethostname(hostName, sizeof hostName - 1), 0);
  const std::string host = hostName;

  const pid_t ended = fork();
  if (ended == 0) _exit(0);
  ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
  // A browser that ended on SIGTERM leaves its lock behind; until its parent collects it (a busy
  // init may take a second) it stays a zombie, which holds nothing.
  const pid_t zombie = fork();
  if (zombie == 0) _exit(0);
  struct Collect {
    pid_t pid;
    ~Collect() { waitpid(pid, nullptr, 0); }
  } collect{zombie};
  siginfo_t exited{};
  ASSERT_EQ(waitid(P_PID, zombie, &exited, WEXITED | WNOWAIT), 0);

  struct Case {
    std::string holder;  // empty: no lock
    bool held;
  };
  const Case cases[] = {
      {"", false},
      {host + "-" + std::to_string(getpid()), true},
      {host + "-1", true},  // another user's live process still holds it
      {host + "-" + std::to_string(ended), false},
      {host + "-" + std::to_string(zombie), false},
      {"other-host.example-" + std::to_string(getpid()), false},
      {host + "-", false},
      {host + "-12x", false},
      {host, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.holder);
    fs::remove(profile / "SingletonLock");
    if (!c.holder.empty()) fs::create_symlink(c.holder, profile / "SingletonLock");
    EXPECT_EQ(BrowserHoldsProfile(profile.string()), c.held);
  }
  EXPECT_FALSE(BrowserHoldsProfile((profile / "missing").string()));
}

}  // namespace
}  // namespace rvx
