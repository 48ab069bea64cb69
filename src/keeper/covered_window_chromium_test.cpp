// The caption window under other windows, with Debian's Chromium started by "RVX -auto" on an X
// server of the test's own with a window manager (openbox): a page that counts its animation
// frames and its 100 ms timer's ticks and reports them each second to the local page server.
#include <signal.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "keeper/caption_page_server_for_tests.h"
#include "keeper/keeper_program_fixture.h"
#include "testing/x_server_for_tests.h"
// Last: Xlib's macros would rename names of the headers above.
#include <X11/Xlib.h>
#undef None
#undef Bool
#undef Status

namespace rvx {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// What the page measured over about a second.
struct PageReport {
  std::string state;  // document.visibilityState
  double frames = 0;  // animation frames a second
  double ticks = 0;   // ticks of a 100 ms timer a second
};

std::optional<PageReport> ParseReport(const std::string& query) {
  PageReport report;
  std::size_t at = 0;
  while (at < query.size()) {
    const std::size_t end = std::min(query.find('&', at), query.size());
    const std::string pair = query.substr(at, end - at);
    const std::size_t equals = pair.find('=');
    if (equals == std::string::npos) return std::nullopt;
    const std::string name = pair.substr(0, equals), value = pair.substr(equals + 1);
    if (name == "state") report.state = value;
    if (name == "frames") report.frames = std::atof(value.c_str());
    if (name == "ticks") report.ticks = std::atof(value.c_str());
    at = end + 1;
  }
  return report;
}

// Counts frames and ticks and reports them each second, measured against the page's clock, so a
// throttled timer that reports late still reports its rate.
constexpr const char* kCountingPage = R"(
let frames = 0, ticks = 0, since = performance.now();
const frame = () => { ++frames; requestAnimationFrame(frame); };
requestAnimationFrame(frame);
setInterval(() => ++ticks, 100);
setInterval(() => {
  const now = performance.now(), seconds = (now - since) / 1000;
  fetch('/report?state=' + document.visibilityState + '&frames=' + (frames / seconds).toFixed(1) +
        '&ticks=' + (ticks / seconds).toFixed(1));
  frames = 0; ticks = 0; since = now;
}, 1000);
)";

class CoveredCaptionWindowTest : public KeeperProgramTest {
 protected:
  void SetUp() override {
    for (const char* program : {"/usr/bin/chromium", "/usr/bin/openbox", "/usr/bin/xdotool", "/usr/bin/Xvfb"})
      if (!fs::exists(program)) GTEST_SKIP() << program << " is not installed";
    KeeperProgramTest::SetUp();
    environment.Set("LANGUAGE", "en");
    x = std::make_unique<testing::XServerForTests>();
    environment.Set("DISPLAY", x->display());
    environment.Set("HOME", scratch.path().string());
    windowManager = std::make_unique<testing::ChildProcess>(
        std::vector<std::string>{"/usr/bin/openbox", "--sm-disable"}, (scratch.path() / "openbox.log").string());
    ASSERT_TRUE(Within(10000ms, [] {
      return std::system("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'") == 0;
    })) << "openbox did not start";
    server = std::make_unique<testing::CaptionPageServer>();
    const std::string origin = "http://127.0.0.1:" + std::to_string(server->port());
    const fs::path wrapper = scratch.path() / "chromium-for-tests";
    std::ofstream(wrapper) << "#!/bin/sh\n"
                              "for argument; do\n"
                              "  shift\n"
                              "  case $argument in --app=https://captions.test/*)\n"
                              "    argument=--app=" << origin << "/${argument#--app=https://captions.test/};;\n"
                              "  esac\n"
                              "  set -- \"$@\" \"$argument\"\n"
                              "done\n"
                              // Running as root needs --no-sandbox.
                              "exec /usr/bin/chromium --alsa-input-device=null --no-sandbox "
                              "--no-first-run --no-default-browser-check --disable-background-networking "
                              "--disable-component-update --disable-sync --disable-default-apps "
                              "--disable-dev-shm-usage --password-store=basic \"$@\" 2>>'"
                           << (scratch.path() / "chromium.log").string() << "'\n";
    fs::permissions(wrapper, fs::perms::owner_all);
    browser = wrapper.string();
  }

  void TearDown() override { EndCaptions(); }

  // Ends the keepers and every process of the test's browser profile, and takes the cover away.
  void EndCaptions() {
    KeeperProgramTest::TearDown();
    const std::string profile = "--user-data-dir=" + dataFolder + "Profile";
    for (const auto& entry : fs::directory_iterator("/proc")) {
      const std::string name = entry.path().filename().string();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      if (ReadText(entry.path() / "cmdline").find(profile) != std::string::npos) kill(std::stoi(name), SIGKILL);
    }
    if (cover) XCloseDisplay(cover);
    cover = nullptr;
  }

  // Starts the counting page with "RVX -auto" and waits until it reports from a visible window.
  void StartCaptions(const std::string& settings) {
    server->SetPage(kCountingPage);
    std::ofstream(app / "RVX.ini", std::ios::binary)
        << "[Auto]\r\nUseAppMode=1\r\nGoogleChrome=" << browser << "\r\n" << settings
        << "\r\n[Pages]\r\nTextHost=captions.test\r\n";
    const Outcome run = RunAuto();
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_TRUE(Within(60000ms, [&] {
      const std::optional<PageReport> last = LastReport();
      return last && last->state == "visible";
    })) << "no report from a visible page";
  }

  std::optional<PageReport> LastReport() {
    const std::vector<std::string> reports = server->reports();
    if (reports.empty()) return std::nullopt;
    return ParseReport(reports.back());
  }

  // The reports that come within `span` from now.
  std::vector<PageReport> ReportsWithin(std::chrono::milliseconds span) {
    const std::size_t before = server->reports().size();
    std::this_thread::sleep_for(span);
    std::vector<PageReport> reports;
    const std::vector<std::string> all = server->reports();
    for (std::size_t i = before; i < all.size(); ++i)
      if (const std::optional<PageReport> report = ParseReport(all[i])) reports.push_back(*report);
    return reports;
  }

  // Puts a window of the test's own over the whole screen, the caption window with it.
  void CoverTheScreen() {
    cover = XOpenDisplay(x->display().c_str());
    ASSERT_NE(cover, nullptr);
    const int screen = DefaultScreen(cover);
    const Window window = XCreateSimpleWindow(cover, RootWindow(cover, screen), 0, 0, DisplayWidth(cover, screen),
                                              DisplayHeight(cover, screen), 0, 0, WhitePixel(cover, screen));
    XMapRaised(cover, window);
    XSync(cover, False);
    // The window manager places a new window where it likes: this puts it back over everything.
    std::this_thread::sleep_for(300ms);
    XMoveResizeWindow(cover, window, 0, 0, DisplayWidth(cover, screen), DisplayHeight(cover, screen));
    XRaiseWindow(cover, window);
    XSync(cover, False);
  }

  // The caption window's X windows, as the window manager's client list has them.
  std::string CaptionWindows() {
    return Output("xdotool search --name '^pikorukaText$' 2>/dev/null");
  }

  static std::string Output(const std::string& command) {
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[256];
      while (fgets(buffer, sizeof buffer, pipe)) text += buffer;
      pclose(pipe);
    }
    return text;
  }

  std::string Status() const { return ReadText(app / "RVX-captions.status"); }
  std::string CaptionsLog() const { return ReadText(app / "RVX-captions.log"); }

  std::unique_ptr<testing::XServerForTests> x;
  std::unique_ptr<testing::ChildProcess> windowManager;
  std::unique_ptr<testing::CaptionPageServer> server;
  std::string browser;  // Chromium with the test's switches
  Display* cover = nullptr;
  // No keeper finds the desktop's session bus; the minimise test starts one of its own.
  NotificationServiceForTests notifications{scratch.path(), environment};
};

// With "KeepDrawing" on (as a file without the key has it), a covered caption window stays
// visible to its page, which draws and runs its timers at full speed; off, the same cover hides
// it, which shows that the cover covers.
TEST_F(CoveredCaptionWindowTest, ACoveredWindowKeepsDrawingOnlyWithTheSetting) {
  for (const bool keepDrawing : {true, false}) {
    SCOPED_TRACE(keepDrawing ? "KeepDrawing=1" : "KeepDrawing=0");
    ASSERT_NO_FATAL_FAILURE(StartCaptions(keepDrawing ? "" : "KeepDrawing=0\r\n"));
    ASSERT_NO_FATAL_FAILURE(CoverTheScreen());
    // The browser hides a covered window about 0.1 s after it is covered.
    std::this_thread::sleep_for(1500ms);
    const std::vector<PageReport> covered = ReportsWithin(3500ms);
    ASSERT_GE(covered.size(), 2u);
    if (keepDrawing) {
      for (const PageReport& report : covered) EXPECT_EQ(report.state, "visible");
      double frames = 0, ticks = 0;
      for (const PageReport& report : covered) {
        frames = std::max(frames, report.frames);
        ticks = std::max(ticks, report.ticks);
      }
      EXPECT_GE(frames, 50);
      EXPECT_GE(ticks, 9);
      std::printf("covered, KeepDrawing on: %.1f frames/s, %.1f ticks/s\n", frames, ticks);
    } else {
      EXPECT_EQ(covered.back().state, "hidden");
      EXPECT_LT(covered.back().frames, 5);
    }
    EndCaptions();
  }
}

// With the keeper on, a minimised caption window (which no switch keeps drawing) is told within
// 3 seconds in the status file and the log, and once as a desktop notice, which "running again"
// replaces when the window is restored; the hidden page is not reloaded for it.
TEST_F(CoveredCaptionWindowTest, AMinimisedWindowIsToldOnceAndWithdrawnWhenRestored) {
  if (!NotificationServiceForTests::Installed()) GTEST_SKIP() << "needs dbus-daemon and dunst";
  ASSERT_NO_FATAL_FAILURE(notifications.StartBus());
  ASSERT_NO_FATAL_FAILURE(notifications.StartService());
  // The page restarts its recognizer itself, which the keeper leaves alone.
  server->SetPage(std::string(kCountingPage) + "recognition.onend = () => recognition.start();\n");
  std::ofstream(app / "RVX.ini", std::ios::binary)
      << "[Auto]\r\nKeepRunning=1\r\nUseAppMode=1\r\nGoogleChrome=" << browser
      << "\r\n\r\n[Pages]\r\nTextHost=captions.test\r\n";
  const Outcome run = RunAuto();
  ASSERT_EQ(run.status, 0) << run.errors;
  ASSERT_TRUE(Within(60000ms, [&] {
    return CaptionsLog().find("watching page") != std::string::npos && !CaptionWindows().empty();
  })) << CaptionsLog();
  ASSERT_TRUE(Within(10000ms, [&] {
    const std::optional<PageReport> last = LastReport();
    return last && last->state == "visible";
  }));

  ASSERT_EQ(std::system("xdotool search --name '^pikorukaText$' windowminimize %@ 2>/dev/null"), 0);
  const auto minimised = std::chrono::steady_clock::now();
  ASSERT_TRUE(Within(10000ms, [&] { return Status().find("notice-cause=window-minimised") != std::string::npos; }))
      << Status() << CaptionsLog();
  EXPECT_LE(std::chrono::steady_clock::now() - minimised, 3000ms);
  EXPECT_THAT(Status(), ::testing::HasSubstr("notice=stopped\nnotice-cause=window-minimised\n"));
  ASSERT_TRUE(Within(10000ms, [&] { return notifications.Received().size() >= 1; }));
  EXPECT_EQ(LastReport()->state, "hidden");

  // Restored: the window manager shows it again on the client's word.
  std::this_thread::sleep_for(1000ms);
  ASSERT_EQ(std::system("for w in $(xdotool search --name '^pikorukaText$'); do wmctrl -i -a $w; done"), 0);
  ASSERT_TRUE(Within(10000ms, [&] { return notifications.Received().size() >= 2; })) << CaptionsLog();
  const std::vector<std::string> notices = notifications.Received();
  ASSERT_EQ(notices.size(), 2u);
  const std::string id = notices[0].substr(0, notices[0].find('|'));
  EXPECT_EQ(notices[0],
            id + "|CRITICAL|RVX|Captions stopped|The caption window is minimised: the stream shows a still picture");
  EXPECT_EQ(notices[1], id + "|NORMAL|RVX|Captions running again|The caption window shows again.");
  const std::string log = CaptionsLog();
  EXPECT_THAT(log, ::testing::HasSubstr("page: hidden"));
  EXPECT_THAT(log, ::testing::HasSubstr("notice: Captions stopped (window-minimised)"));
  EXPECT_THAT(log, ::testing::HasSubstr("notice: Captions running again (window-minimised)"));
  EXPECT_THAT(log, ::testing::Not(::testing::HasSubstr("reload: ")));
  EXPECT_EQ(server->loads(), 1);
}

}  // namespace
}  // namespace rvx
