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

#include "testing/caption_page_server.h"
#include "testing/keeper_program_fixture.h"
#include "testing/covered_caption_window.h"
#include "testing/x_server_for_tests.h"

namespace rvx {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using testing::PageReport;

class CoveredCaptionWindowTest : public KeeperProgramTest {
 protected:
  void SetUp() override {
    for (const char* program : {"/usr/bin/chromium", "/usr/bin/openbox", "/usr/bin/xdotool", "/usr/bin/wmctrl", "/usr/bin/Xvfb"})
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
    browser = testing::WriteCaptionsChromium(scratch.path(), origin);
  }

  void TearDown() override { EndCaptions(); }

  // Ends the keepers and every process of the test's browser profile, and takes the cover away.
  void EndCaptions() {
    KeeperProgramTest::TearDown();
    testing::EndProfileProcesses(dataFolder + "Profile");
    cover.reset();
  }

  // Starts the counting page with "RVX -auto" and waits until it reports from a visible window.
  void StartCaptions(const std::string& settings) {
    server->SetPage(testing::kCountingPage);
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
    return testing::ParsePageReport(reports.back());
  }

  // The reports that come within `span` from now.
  std::vector<PageReport> ReportsWithin(std::chrono::milliseconds span) {
    const std::size_t before = server->reports().size();
    std::this_thread::sleep_for(span);
    std::vector<PageReport> reports;
    const std::vector<std::string> all = server->reports();
    for (std::size_t i = before; i < all.size(); ++i)
      if (const std::optional<PageReport> report = testing::ParsePageReport(all[i])) reports.push_back(*report);
    return reports;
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
  std::unique_ptr<testing::ScreenCover> cover;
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
    cover = std::make_unique<testing::ScreenCover>(x->display());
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
  if (const auto why = NotificationServiceForTests::WhyNotHere()) GTEST_SKIP() << *why;
  ASSERT_NO_FATAL_FAILURE(notifications.StartBus());
  ASSERT_NO_FATAL_FAILURE(notifications.StartService());
  // The page restarts its recognizer itself, which the keeper leaves alone.
  server->SetPage(std::string(testing::kCountingPage) + "recognition.onend = () => recognition.start();\n");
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
  // The page itself sees it hidden (its reports come on, the timers running at full speed).
  EXPECT_TRUE(Within(5000ms, [&] { return LastReport()->state == "hidden"; }));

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
  // The log's own thread may write the notice's line a moment after the notice went out.
  EXPECT_TRUE(Within(10000ms, [&] {
    return CaptionsLog().find("notice: Captions running again (window-minimised)") != std::string::npos;
  })) << CaptionsLog();
  const std::string log = CaptionsLog();
  EXPECT_THAT(log, ::testing::HasSubstr("page: hidden"));
  EXPECT_THAT(log, ::testing::HasSubstr("notice: Captions stopped (window-minimised)"));
  EXPECT_THAT(log, ::testing::HasSubstr("notice: Captions running again (window-minimised)"));
  EXPECT_THAT(log, ::testing::Not(::testing::HasSubstr("reload: ")));
  EXPECT_EQ(server->loads(), 1);
}

}  // namespace
}  // namespace rvx
