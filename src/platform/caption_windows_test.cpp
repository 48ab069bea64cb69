#include "platform/caption_windows.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include "platform/display_connection_x11.h"
#include "platform/profile_lock.h"
#include "testing/child_process.h"
#include "testing/environment.h"
#include "testing/exit_status_in_child.h"
#include "testing/temporary_folder.h"
#include "testing/unused_display.h"
#include "testing/x_server_for_tests.h"

// Last: its macros clash with names in the headers above.
#include <X11/Xlib.h>

namespace rvx {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ChildProcess;

// A fake browser window and the id of its X window.
struct FakeWindow {
  // Held by pointer, so that the window can be moved into a vector while its process runs on.
  std::unique_ptr<ChildProcess> process;
  Window id = None;

  ChildProcess* operator->() const { return process.get(); }

  // Whether it has handled every event sent to it before now, and is still open: it answers a
  // ping that the X server queues behind them.
  bool StillOpenAfterItsEvents(Display* display) const {
    XEvent ping{};
    ping.xclient.type = ClientMessage;
    ping.xclient.window = id;
    ping.xclient.message_type = XInternAtom(display, "RVX_PING", False);
    ping.xclient.format = 32;
    // With an empty event mask the X server sends the event to the client that created the window,
    // whatever that client has selected.
    XSendEvent(display, id, False, NoEventMask, &ping);
    // Xlib keeps requests in a buffer; without the flush the ping could stay here while the read
    // below waits for its answer.
    XFlush(display);
    try {
      return process->ReadLine(30s) == "pong" && !process->Exited(0ms);
    } catch (const std::runtime_error&) {
      // A fake that has gone cannot answer, so a failed read counts as a closed window.
      return false;
    }
  }
};

// Starts a fake browser window and waits until it is on the screen.
FakeWindow OpenFakeWindow(std::vector<std::string> options) {
  options.insert(options.begin(), testing::HelperFolder() + "rvx-fake-browser-window");
  FakeWindow window{std::make_unique<ChildProcess>(options)};
  const std::string ready = window->ReadLine(30s);
  EXPECT_TRUE(ready.starts_with("ready ")) << ready;
  // The id follows the six characters of "ready ". On any other line the id stays None and the
  // failure is already recorded.
  if (ready.starts_with("ready ")) window.id = std::stoul(ready.substr(6));
  return window;
}

class CaptionWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "needs an X display (make test runs it under Xvfb)";
    // The data folder is passed with its separator at the end, since names are appended to it
    // directly.
    dataFolder_ = folder_.path().string() + "/";
    fs::create_directory(dataFolder_ + "Profile");
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr);
  }
  void TearDown() override {
    // TearDown also runs after a skipped or failed SetUp, when there is no connection to close.
    if (display_) XCloseDisplay(display_);
  }
  TemporaryFolderForTests folder_;
  std::string dataFolder_;
  Display* display_ = nullptr;
};

TEST_F(CaptionWindowsTest, ClosesExactlyTheVariantsBrowserWindows) {
  struct Fake {
    std::vector<std::string> options;
    bool closedByWindow, closedByUnattended;
  };
  // Unattended closes only a window titled exactly as the caption page; Window also takes that
  // title followed by the browser's own name. Another browser's name or class, text before the
  // title or a space after it keeps a window open in both.
  const Fake fakes[] = {
      {{"--class", "Chromium", "--title", "pikorukaText"}, true, true},
      {{"--class", "Google-chrome", "--title", "pikorukaText", "--wm-name-only", "--framed"}, true, true},
      {{"--class", "Google-chrome", "--title", "pikorukaText - Google Chrome"}, true, false},
      {{"--class", "Chromium", "--title", "pikorukaText - Chromium", "--framed"}, true, false},
      {{"--class", "Chromium-browser", "--title", "pikorukaText"}, true, true},
      {{"--class", "Chromium", "--title", "pikorukaText - Mozilla Firefox"}, false, false},
      {{"--class", "Chromium", "--title", "pikorukaText "}, false, false},
      {{"--class", "Chromium", "--title", "字幕 pikorukaText"}, false, false},
      {{"--class", "firefox", "--title", "pikorukaText"}, false, false},
      {{"--class", "Chrome_WidgetWin_1", "--title", "pikorukaText"}, false, false},
  };
  for (const LaunchVariant variant : {LaunchVariant::Window, LaunchVariant::Unattended}) {
    SCOPED_TRACE(variant == LaunchVariant::Window ? "Window" : "Unattended");
    // Opened anew for each variant, as the round before has closed some of them.
    std::vector<FakeWindow> windows;
    for (const Fake& fake : fakes) windows.push_back(OpenFakeWindow(fake.options));

    CloseCaptionWindows(*OpenCaptionWindowSystem(), variant, dataFolder_);
    for (size_t i = 0; i < windows.size(); ++i) {
      const bool closes = variant == LaunchVariant::Window ? fakes[i].closedByWindow
                                                            : fakes[i].closedByUnattended;
      // A window that should close gets up to 10 s to exit. One that should stay is pinged
      // instead, which proves without a fixed pause that a close request would have been handled
      // by now. Options 1 and 3 in the message are the class and the title.
      EXPECT_EQ(closes ? windows[i]->Exited(10s) : !windows[i].StillOpenAfterItsEvents(display_), closes)
          << fakes[i].options[1] << " \"" << fakes[i].options[3] << "\"";
    }
  }
}

TEST_F(CaptionWindowsTest, WaitsForASlowWindowAndThenForTheProfile) {
  // This fake is slow to close and keeps the profile locked for a while after that, so a closing
  // that waited for the window alone would return too early.
  auto window = OpenFakeWindow({"--title", "pikorukaText", "--close-delay", "300", "--lock",
                                dataFolder_ + "Profile", "--linger", "500"});
  // Without a lock held at the start, the check after the closing would prove nothing.
  ASSERT_TRUE(BrowserHoldsProfile(dataFolder_ + "Profile"));
  CloseCaptionWindows(*OpenCaptionWindowSystem(), LaunchVariant::Unattended, dataFolder_);
  EXPECT_FALSE(BrowserHoldsProfile(dataFolder_ + "Profile"));
  EXPECT_TRUE(window->Exited(10s));
}

// The pauses between searches end with the event they wait for, not at their length: the
// window's going, the lock's removal, and a holder's end that leaves its lock behind (as Chrome's
// on SIGTERM). Each pause here is a minute long; every event comes well within one.
TEST_F(CaptionWindowsTest, ThePausesEndWithTheWindowsGoingAndTheProfilesRelease) {
  const std::string profile = dataFolder_ + "Profile";
  const auto waitedLessThanAPause = [](auto&& waitWhile) {
    const auto start = std::chrono::steady_clock::now();
    waitWhile();
    return std::chrono::steady_clock::now() - start < 30s;
  };
  {
    SCOPED_TRACE("the window, then its lock removed");
    auto window = OpenFakeWindow({"--title", "pikorukaText", "--close-delay", "200", "--lock",
                                  profile, "--linger", "200"});
    const auto system = OpenCaptionWindowSystem();
    EXPECT_TRUE(waitedLessThanAPause([&] {
      while (const auto found = system->FindBrowserWindow({"pikorukaText"})) {
        system->RequestClose(*found);
        system->Pause(60s);
      }
    }));
    EXPECT_TRUE(waitedLessThanAPause([&] {
      while (system->ProfileInUse(profile)) system->Pause(60s);
    }));
    EXPECT_TRUE(window->Exited(10s));
  }
  {
    SCOPED_TRACE("a holder that ends and leaves its lock");
    int release[2];
    ASSERT_EQ(pipe(release), 0);
    char host[256] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    const std::string lockPath = profile + "/SingletonLock";
    const pid_t holder = fork();
    if (holder == 0) {
      close(release[1]);
      char lock[300];
      std::snprintf(lock, sizeof lock, "%s-%d", host, static_cast<int>(getpid()));
      if (symlink(lock, lockPath.c_str()) != 0) _exit(1);
      char byte;
      (void)!read(release[0], &byte, 1);
      _exit(0);
    }
    close(release[0]);
    // Lets the holder end and collects it, whatever the checks below find.
    struct Ending {
      int release;
      pid_t holder;
      void Now() {
        if (release >= 0) close(release);
        release = -1;
      }
      ~Ending() {
        Now();
        waitpid(holder, nullptr, 0);
      }
    } ending{release[1], holder};
    for (int tries = 0; tries < 10000 && !fs::is_symlink(lockPath); ++tries)
      std::this_thread::sleep_for(1ms);
    const auto system = OpenCaptionWindowSystem();
    ASSERT_TRUE(system->ProfileInUse(profile));
    std::thread ender([&] {
      std::this_thread::sleep_for(200ms);
      ending.Now();
    });
    EXPECT_TRUE(waitedLessThanAPause([&] {
      while (system->ProfileInUse(profile)) system->Pause(60s);
    }));
    ender.join();
    EXPECT_TRUE(fs::is_symlink(lockPath));
  }
}

TEST_F(CaptionWindowsTest, AWindowThatIgnoresTheRequestStaysAndTheWaitEndsAtTheBound) {
  auto window = OpenFakeWindow({"--title", "pikorukaText", "--ignore-close"});
  const auto start = std::chrono::steady_clock::now();
  CloseCaptionWindows(*OpenCaptionWindowSystem(), LaunchVariant::Window, dataFolder_, 1s);
  const auto waited = std::chrono::steady_clock::now() - start;
  // The lower limit shows that the wait did not give up early; the upper one is wide, to leave
  // room for a slow machine.
  EXPECT_GE(waited, 1s);
  EXPECT_LT(waited, 20s);
  EXPECT_TRUE(window.StillOpenAfterItsEvents(display_));
  EXPECT_TRUE(OpenCaptionWindowSystem()->FindBrowserWindow({"pikorukaText"}));
}

TEST_F(CaptionWindowsTest, AWindowThatChangesItsTitleIsNoLongerWaitedFor) {
  auto window = OpenFakeWindow({"--title", "pikorukaText", "--retitle-on-close", "Chromium"});
  const auto start = std::chrono::steady_clock::now();
  // The bound is far above the 30 s checked below, so an earlier return can only come from the
  // changed title and not from the wait running out.
  CloseCaptionWindows(*OpenCaptionWindowSystem(), LaunchVariant::Window, dataFolder_, 60s);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
  EXPECT_TRUE(window.StillOpenAfterItsEvents(display_));
}

// The settings window keeps its connection open between two closings; anything it still watches
// then makes the X server queue events for it without limit.
TEST_F(CaptionWindowsTest, NoWindowIsWatchedOnceTheClosingHasEnded) {
  // One system serves both rounds, because the X server drops a client's event selections when its
  // connection closes, and a new system each time would hide a leftover.
  auto system = OpenCaptionWindowSystem();
  Display* display = XOpenDisplay(nullptr);
  ASSERT_TRUE(display);
  for (const bool captionWindowCloses : {true, false}) {
    SCOPED_TRACE(captionWindowCloses ? "closed" : "wait ended at the bound");
    // A window that is not to be closed, yet one the search comes across; it must not stay watched
    // either.
    auto usersBrowser = OpenFakeWindow({"--class", "Google-chrome", "--title", "Inbox - Google Chrome"});
    auto captionWindow = OpenFakeWindow(captionWindowCloses
                                            ? std::vector<std::string>{"--title", "pikorukaText"}
                                            : std::vector<std::string>{"--title", "pikorukaText",
                                                                       "--ignore-close"});
    CloseCaptionWindows(*system, LaunchVariant::Window, dataFolder_, 300ms);
    for (const char* title : {"Inbox - Google Chrome", "pikorukaText"}) {
      // Looked up over a separate connection, which leaves the system under test as the closing
      // left it. In the first round the caption window is gone and there is nothing to inspect.
      const auto window = OpenCaptionWindowSystem()->FindBrowserWindow({title});
      if (!window) continue;
      XWindowAttributes attributes{};
      ASSERT_TRUE(XGetWindowAttributes(display, static_cast<Window>(*window), &attributes));
      // This mask joins the selections of all clients, so one left by `system` shows here although
      // `display` made none. The fake must select no events either; close requests and pings reach
      // it as client messages, which need no mask.
      EXPECT_EQ(attributes.all_event_masks, NoEventMask) << title;
    }
  }
  XCloseDisplay(display);
}

// Xlib waits for a server's answer without end and ends the process when its connection breaks.
// A server stopped before the search or during it, and one that goes away during it, show no
// caption window: the search neither hangs nor ends the process.
TEST(CaptionWindowsOnAFailingServerTest, AStoppedOrLostServerShowsNoWindow) {
  EnvironmentForTests environment;
  {
    testing::XServerForTests server;
    environment.Set("DISPLAY", server.display());
    server.Stop();
    // Exit status 0 means the search came back and saw nothing, 3 that it claimed to see
    // something.
    const auto stopped = [] {
      auto system = OpenCaptionWindowSystem();
      return !system->SeesBrowserWindows() && !system->FindBrowserWindow({"pikorukaText"}) ? 0 : 3;
    };
    // Run in a child, because a broken X connection can end the whole process and would take the
    // test run with it.
    EXPECT_EQ(testing::ExitStatusInChild(stopped, 10s), 0);
  }
  {
    testing::XServerForTests server;
    environment.Set("DISPLAY", server.display());
    const auto window = OpenFakeWindow({"--title", "pikorukaText", "--ignore-close"});
    const TemporaryFolderForTests dataFolder;
    const auto lost = [&] {
      auto system = OpenCaptionWindowSystem();
      // Proves that the search works while the server does, so that the later empty result is due
      // to the lost server. Status 3 is a failure before the loss, 4 a window still reported after
      // it.
      if (!system->FindBrowserWindow({"pikorukaText"})) return 3;
      server.Kill();
      if (system->FindBrowserWindow({"pikorukaText"})) return 4;
      // The closing has to cope with the dead connection too; status 0 is reached only when it
      // returns.
      CloseCaptionWindows(*system, LaunchVariant::Unattended, dataFolder.path().string() + "/", 2s);
      return 0;
    };
    EXPECT_EQ(testing::ExitStatusInChild(lost, 10s), 0);
  }
  {
    testing::XServerForTests server;
    environment.Set("DISPLAY", server.display());
    const auto window = OpenFakeWindow({"--title", "pikorukaText"});
    const auto stoppedMidway = [&] {
      auto system = OpenCaptionWindowSystem();
      if (!system->FindBrowserWindow({"pikorukaText"})) return 3;
      // Here the connection is already open and has answered once, so the search has to give up on
      // a server that falls silent in mid-use.
      server.Stop();
      return system->FindBrowserWindow({"pikorukaText"}) ? 4 : 0;
    };
    EXPECT_EQ(testing::ExitStatusInChild(stoppedMidway, 20s), 0);
  }
}

// A server that goes away after Xlib has seen the connection writable and before it writes makes
// that write raise SIGPIPE, whose default ends the process; so does the watchdog when it shuts a
// slow connection at that moment. Shutting the connection's sending half makes every write meet
// that end.
TEST(CaptionWindowsOnAFailingServerTest, AConnectionThatCannotSendShowsNoWindow) {
  EnvironmentForTests environment;
  testing::XServerForTests server;
  environment.Set("DISPLAY", server.display());
  const auto window = OpenFakeWindow({"--title", "pikorukaText"});
  const auto cannotSend = [] {
    // Made here and handed over, so that the test can reach the very socket the search uses.
    const auto connection = NewDisplayConnection();
    auto system = OpenCaptionWindowSystem(connection);
    // A search that succeeds first makes sure the connection is open and working before its
    // sending half is shut.
    if (!system->FindBrowserWindow({"pikorukaText"})) return 3;
    ::shutdown(ConnectionNumber(connection->Open()), SHUT_WR);
    if (system->FindBrowserWindow({"pikorukaText"}) || system->SeesBrowserWindows()) return 4;
    return 0;
  };
  EXPECT_EQ(testing::ExitStatusInChild(cannotSend, 10s), 0);
}

// Covers both ways of having no display: DISPLAY unset, and DISPLAY naming one where no server
// answers. Each must behave as a desktop without windows, and a close request or a whole closing
// must pass without an exception.
TEST(CaptionWindowsWithoutDisplayTest, NothingToClose) {
  EnvironmentForTests environment;
  using Display = std::optional<std::string>;
  for (const Display& display : {Display(), Display(testing::UnusedDisplay())}) {
    display ? environment.Set("DISPLAY", *display) : environment.Unset("DISPLAY");
    auto system = OpenCaptionWindowSystem();
    EXPECT_FALSE(system->FindBrowserWindow({"pikorukaText"}));
    EXPECT_NO_THROW(system->RequestClose(1));
    // The folder does not exist, so no browser holds a profile there and there is nothing to wait
    // for.
    EXPECT_NO_THROW(CloseCaptionWindows(*system, LaunchVariant::Window, "/nonexistent/"));
  }
}

}  // namespace
}  // namespace rvx
