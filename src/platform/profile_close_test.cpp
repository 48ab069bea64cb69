#include "platform/profile_close.h"

#include <gtest/gtest.h>
#include <linux/sched.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "core/browser_launch.h"
#include "platform/caption_windows.h"
#include "platform/profile_lock.h"
#include "testing/temporary_folder.h"
#include "testing/child_process.h"
#include "testing/environment.h"

namespace rvx {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class ProfileCloseTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directory(profile); }

  // A browser without windows holding the profile, started with these further arguments.
  std::unique_ptr<testing::ChildProcess> StartHolder(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{testing::HelperFolder() + "rvx-fake-profile-holder", "--lock",
                                  profile};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    auto holder = std::make_unique<testing::ChildProcess>(argv);
    EXPECT_EQ(holder->ReadLine(10s), "ready");
    return holder;
  }

  TemporaryFolderForTests folder;
  const std::string dataFolder = folder.path().string() + "/";
  const std::string profile = ProfileFolder(dataFolder);
};

TEST_F(ProfileCloseTest, OnlyABrowserStartedOnTheProfileIsAskedToQuit) {
  EXPECT_FALSE(AskBrowserOfProfileToQuit(profile));  // no lock

  // A lock whose pid now belongs to a program started on something else, as after a crash.
  {
    const auto other = StartHolder({"--user-data-dir=" + profile + "2"});
    EXPECT_FALSE(AskBrowserOfProfileToQuit(profile));
    kill(static_cast<pid_t>(other->id()), SIGUSR1);
    EXPECT_EQ(other->ReadLine(10s), "not asked to quit");
    EXPECT_TRUE(BrowserHoldsProfile(profile));
  }
  fs::remove(profile + "/SingletonLock");

  const auto browser = StartHolder({"--no-first-run", "--user-data-dir=" + profile, "page"});
  EXPECT_TRUE(AskBrowserOfProfileToQuit(profile));
  EXPECT_EQ(browser->ReadLine(10s), "released");
  EXPECT_TRUE(browser->Exited(10s));
  EXPECT_FALSE(AskBrowserOfProfileToQuit(profile));  // nothing left to ask
}

// A new process with the given pid that waits for signals (clone3 with set_tid, root only), or -1.
pid_t StartIdleProcessWithPid(pid_t pid) {
  clone_args arguments{};
  arguments.exit_signal = SIGCHLD;
  arguments.set_tid = reinterpret_cast<std::uintptr_t>(&pid);
  arguments.set_tid_size = 1;
  const long child = syscall(SYS_clone3, &arguments, sizeof arguments);
  if (child == 0)
    for (;;) pause();
  return static_cast<pid_t>(child);
}

// The browser ends after its command line was checked and its pid goes to another process at once:
// that process must not get the signal.
TEST_F(ProfileCloseTest, APidReusedAfterTheCheckGetsNoSignal) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may choose the pid of a new process";
  const auto browser = StartHolder({"--user-data-dir=" + profile});
  const auto pid = static_cast<pid_t>(browser->id());
  pid_t newcomer = -1;
  const bool asked = AskProcessStartedOnProfileToQuit(pid, profile, [&] {
    kill(pid, SIGKILL);
    browser->Exited(10s);
    newcomer = StartIdleProcessWithPid(pid);
  });
  ASSERT_EQ(newcomer, pid) << "no process got the pid again";
  EXPECT_FALSE(asked);
  int status = 0;
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(waitpid(newcomer, &status, WNOHANG), 0) << "the newcomer ended on signal "
                                                     << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  kill(newcomer, SIGKILL);
  waitpid(newcomer, nullptr, 0);
}

// Process id 0 stands for the caller's whole process group in kill(): a lock naming it names no
// browser.
TEST_F(ProfileCloseTest, ALockNamingPidZeroNamesNoBrowser) {
  char host[256] = {};
  ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
  fs::create_symlink(std::string(host) + "-0", profile + "/SingletonLock");
  EXPECT_FALSE(BrowserHoldsProfile(profile));
  EXPECT_FALSE(AskBrowserOfProfileToQuit(profile));
  EXPECT_FALSE(AskProcessStartedOnProfileToQuit(0, profile));
}

TEST_F(ProfileCloseTest, WithoutADisplayTheLaunchClosesTheBrowserOfItsProfile) {
  auto windows = [] {
    EnvironmentForTests noDisplay;
    noDisplay.Unset("DISPLAY");
    return OpenCaptionWindowSystem();
  }();
  ASSERT_FALSE(windows->SeesBrowserWindows());

  const auto browser = StartHolder({"--user-data-dir=" + profile});
  CloseCaptionWindows(*windows, LaunchVariant::Unattended, dataFolder, 10s);
  EXPECT_FALSE(BrowserHoldsProfile(profile));
  EXPECT_TRUE(browser->Exited(10s));
}

}  // namespace
}  // namespace rvx
