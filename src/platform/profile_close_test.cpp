#include "platform/profile_close.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "core/browser_launch.h"
#include "platform/caption_windows.h"
#include "platform/profile_lock.h"
#include "testing/temporary_folder.h"
#include "testing/child_process.h"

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

TEST_F(ProfileCloseTest, WithoutADisplayTheLaunchClosesTheBrowserOfItsProfile) {
  const char* display = std::getenv("DISPLAY");
  const std::string saved = display ? display : "";
  unsetenv("DISPLAY");
  auto windows = OpenCaptionWindowSystem();
  if (!saved.empty()) setenv("DISPLAY", saved.c_str(), 1);
  ASSERT_FALSE(windows->SeesBrowserWindows());

  const auto browser = StartHolder({"--user-data-dir=" + profile});
  CloseCaptionWindows(*windows, LaunchVariant::Unattended, dataFolder, 10s);
  EXPECT_FALSE(BrowserHoldsProfile(profile));
  EXPECT_TRUE(browser->Exited(10s));
}

}  // namespace
}  // namespace rvx
