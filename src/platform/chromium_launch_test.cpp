// The whole launch against a real Chromium: started through the program
// starter, its caption window closed, started again with another window size.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "core/browser_launch.h"
#include "platform/caption_windows.h"
#include "platform/profile_lock.h"
#include "platform/program_start.h"
#include "testing/child_process.h"
#include "testing/chromium_stand_in.h"
#include "testing/temporary_folder.h"

#include <X11/Xlib.h>

namespace rvx {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Takes a real Chromium through two launches on one profile and checks that each window gets the
// size asked for and that closing leaves neither window nor held profile. The order close, then
// start matters: a Chromium started on a profile in use hands its request to the running browser,
// and the new size would not be tested. Windows are found through CaptionWindowSystem, while their
// sizes are read over the fixture's own X connection. The page, wrapper, log and profile share one
// scratch folder, which TearDown removes last.
class ChromiumLaunchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "needs an X display (make test runs it under Xvfb)";
    if (access(testing::kInstalledChromium, X_OK) != 0)
      GTEST_SKIP() << testing::kInstalledChromium << " is not installed (scripts/install-deps installs it)";
    // Created only after the skip checks: GoogleTest calls TearDown after a skipped SetUp too, and
    // an empty dataFolder_ tells it there is nothing to clean up.
    folder_ = std::make_unique<TemporaryFolderForTests>();
    dataFolder_ = folder_->path().string() + "/";
    // The temporary stream closes at the end of this statement, so the page is complete on disk
    // before a browser loads it.
    std::ofstream(dataFolder_ + "page.html")
        << "<!DOCTYPE html><html><head><title>pikorukaText</title></head>"
           "<body style=\"background:#00ff00\">caption</body></html>\n";
    wrapper_ = testing::WriteChromiumStandIn(dataFolder_, dataFolder_ + "chromium.log",
                                             " --ozone-platform=x11");
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr);
  }

  void TearDown() override {
    if (display_) XCloseDisplay(display_);
    if (dataFolder_.empty()) return;
    // A browser left over from a failed run must not outlive the test.
    std::error_code error;
    // Chromium's lock is a symbolic link whose target is text, host name and process id, not a
    // real path. Hence the link is read, not followed, and a missing one only sets the error code.
    const fs::path holder = fs::read_symlink(dataFolder_ + "Profile/SingletonLock", error);
    // A link can outlast its browser, and its process id may since belong to another program, so
    // nothing is killed unless the profile is really held.
    if (!error && BrowserHoldsProfile(dataFolder_ + "Profile")) {
      const std::string text = holder.string();
      // Host names may contain dashes, so the id starts after the last one: "my-host-4321" gives
      // 4321.
      const pid_t pid = std::stoi(text.substr(text.rfind('-') + 1));
      // A negative id signals the whole process group, which takes helper processes along if the
      // browser leads one; the next call covers a browser that does not.
      kill(-pid, SIGKILL);
      kill(pid, SIGKILL);
    }
    if (HasFailure()) {
      std::ifstream log(dataFolder_ + "chromium.log");
      std::cerr << "chromium.log:\n" << log.rdbuf() << '\n';
    }
    testing::RemoveScratchFolder(dataFolder_);
  }

  // Waits for the browser's window with one of the titles to show the given size; gives its size.
  std::pair<int, int> WaitForWindowSize(const std::vector<std::string>& titles, int width,
                                        int height) {
    auto windows = OpenCaptionWindowSystem();
    // Stays at -1, -1 if no viewable window turns up; otherwise a timeout returns the last size
    // seen, which then shows in the failed comparison.
    std::pair<int, int> size{-1, -1};
    const auto deadline = std::chrono::steady_clock::now() + 90s;
    while (std::chrono::steady_clock::now() < deadline) {
      if (const auto window = windows->FindBrowserWindow(titles)) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display_, static_cast<Window>(*window), &attributes) &&
            attributes.map_state == IsViewable) {
          size = {attributes.width, attributes.height};
          if (size == std::pair{width, height}) break;
        }
      }
      std::this_thread::sleep_for(100ms);
    }
    return size;
  }

  std::unique_ptr<TemporaryFolderForTests> folder_;
  std::string dataFolder_;
  std::string wrapper_;
  Display* display_ = nullptr;
};

TEST_F(ChromiumLaunchTest, ClosedCaptionWindowMakesWayForANewSize) {
  const std::string url = "file://" + dataFolder_ + "page.html";
  auto windows = OpenCaptionWindowSystem();
  auto starter = MakeProgramStarter();
  const std::string profile = ProfileFolder(dataFolder_);

  CloseCaptionWindows(*windows, LaunchVariant::Window, dataFolder_);
  StartChrome(*starter, wrapper_, url, false,
              BuildChromeArgs(LaunchVariant::Window, dataFolder_, "640", "480", "10", "20"));
  EXPECT_EQ(WaitForWindowSize({"pikorukaText - Chromium"}, 640, 480), std::pair(640, 480));
  // Without this the later check that the profile is free could pass without a browser ever having
  // held it.
  ASSERT_TRUE(BrowserHoldsProfile(profile));

  CloseCaptionWindows(*windows, LaunchVariant::Window, dataFolder_, 30s);
  EXPECT_FALSE(windows->FindBrowserWindow(CaptionTitles(LaunchVariant::Window)));
  EXPECT_FALSE(BrowserHoldsProfile(profile));

  CloseCaptionWindows(*windows, LaunchVariant::Unattended, dataFolder_);
  StartChrome(*starter, wrapper_, url, true,
              BuildChromeArgs(LaunchVariant::Unattended, dataFolder_, "820", "610", "30", "40"));
  // Differs from the first size in both directions, so a window left at 640 by 480 cannot pass.
  EXPECT_EQ(WaitForWindowSize({"pikorukaText"}, 820, 610), std::pair(820, 610));

  CloseCaptionWindows(*windows, LaunchVariant::Unattended, dataFolder_, 30s);
  EXPECT_FALSE(windows->FindBrowserWindow({"pikorukaText"}));
  EXPECT_FALSE(BrowserHoldsProfile(profile));
}

}  // namespace
}  // namespace rvx
