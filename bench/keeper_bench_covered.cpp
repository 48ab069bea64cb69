// The keeper benchmark's covered caption window figures: Debian's Chromium started by
// "RVX -auto" with the keeper on, on an X server of its own with openbox, the counting page of
// src/testing under a window over the whole screen (see keeper_bench.cpp).
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "testing/caption_page_server.h"
#include "keeper_bench.h"
#include "testing/child_process.h"
#include "testing/covered_caption_window.h"
#include "testing/x_server_for_tests.h"

namespace keeper_bench {
namespace {

using rvx::testing::PageReport;

// The reports the page sends within `span` from now.
std::vector<PageReport> ReportsWithin(rvx::testing::CaptionPageServer& server, std::chrono::milliseconds span) {
  // Only the count is kept before the sleep. With 40 reports before and 50 after, indexes 40 to 49
  // are the ones that came within the span. This relies on the server's list only growing.
  const std::size_t before = server.reports().size();
  std::this_thread::sleep_for(span);
  const std::vector<std::string> all = server.reports();
  std::vector<PageReport> reports;
  // A report that cannot be parsed is dropped, so the result can be shorter than the number
  // received, or empty.
  for (std::size_t i = before; i < all.size(); ++i)
    if (auto report = rvx::testing::ParsePageReport(all[i])) reports.push_back(*report);
  return reports;
}

// The CPU time so far of the browser's processes on the profile, in seconds.
double BrowserCpuSeconds(const std::string& profileFolder) {
  // The profile switch tells this browser's processes from those of other browsers on the machine.
  // The sum covers the processes alive at the call, so one that ends between two calls takes its
  // time out of the difference.
  const std::string profile = "--user-data-dir=" + profileFolder;
  double seconds = 0;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    // Only the all-digit names in /proc are processes, and std::stoi below needs a number.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream file(entry.path() / "cmdline", std::ios::binary);
    const std::string line((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // cmdline separates the arguments with NUL bytes. The string keeps them, so find searches the
    // whole command line. A process that has already gone reads as empty and is skipped here.
    if (line.find(profile) == std::string::npos) continue;
    // CpuSeconds is negative for a process that ended after its cmdline was read; adding that
    // would lower the sum.
    if (const double used = CpuSeconds(std::stoi(name)); used > 0) seconds += used;
  }
  return seconds;
}

// MeasureCovered fills this by position, so the order of the fields must match its initializer.
struct CoveredFigures {
  double frames = 0, ticks = 0;  // medians of the page's reports while covered
  std::string state;             // the last report's
  double keeperCpuPercent = -1;  // of one core, while covered
  double browserCpuPercent = -1;  // the browser's processes together, of one core, while covered
};

// Runs one browser and keeper from start to end with the given setting. The result is empty when
// RVX -auto fails, when no page report or keeper shows up within 60 s, or when the covered span
// gives no readable report. The clean-up at the end runs in each of these cases.
std::optional<CoveredFigures> MeasureCovered(const fs::path& scratch, const fs::path& app, const std::string& display,
                                             bool keepDrawing) {
  rvx::testing::CaptionPageServer server;
  server.SetPage(std::string(rvx::testing::kCountingPage) + "recognition.onend = () => recognition.start();\n");
  const std::string browser =
      rvx::testing::WriteCaptionsChromium(scratch, "http://127.0.0.1:" + std::to_string(server.port()));
  // The stream is a temporary, so the file is closed at the end of this statement, before RunAuto
  // starts the program that reads it. The bool is written as 1 or 0.
  std::ofstream(app / "RVX.ini", std::ios::binary)
      << "[Auto]\r\nKeepRunning=1\r\nUseAppMode=1\r\nKeepDrawing=" << keepDrawing << "\r\nGoogleChrome=" << browser
      << "\r\n\r\n[Pages]\r\nTextHost=captions.test\r\n";
  std::optional<CoveredFigures> figures;
  if (RunAuto(app / "RVX") >= 0) {
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    // Both are needed: a report shows that the page is running, and the keeper's process must
    // exist before its CPU time can be read.
    while (Clock::now() < deadline && (server.reports().empty() || !FindKeeper(app)))
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const pid_t keeper = FindKeeper(app);
    if (keeper && !server.reports().empty()) {
      // The cover stays up until the end of this block. The two seconds keep the change from
      // visible to covered out of the figures.
      rvx::testing::ScreenCover cover(display);
      std::this_thread::sleep_for(std::chrono::seconds(2));
      const double cpuBefore = CpuSeconds(keeper);
      const double browserBefore = BrowserCpuSeconds((app / "Profile").string());
      const auto wallBefore = Clock::now();
      const std::vector<PageReport> reports = ReportsWithin(server, std::chrono::seconds(10));
      const double cpu = CpuSeconds(keeper) - cpuBefore;
      const double browserCpu = BrowserCpuSeconds((app / "Profile").string()) - browserBefore;
      // The wall time is taken after both CPU readings and so spans them. 0.05 s of CPU over 10 s
      // gives 0.5 %.
      const double wall = std::chrono::duration<double>(Clock::now() - wallBefore).count();
      if (!reports.empty() && cpuBefore >= 0) {
        std::vector<double> frames, ticks;
        for (const PageReport& report : reports) {
          frames.push_back(report.frames);
          ticks.push_back(report.ticks);
        }
        figures = CoveredFigures{Median(frames), Median(ticks), reports.back().state, 100 * cpu / wall,
                                 100 * browserCpu / wall};
      }
    }
  }
  // Looked up again because a keeper may be running even when nothing was measured. It is killed
  // before the browser, so it is not there to act on the browser's end.
  if (const pid_t keeper = FindKeeper(app)) kill(keeper, SIGKILL);
  rvx::testing::EndProfileProcesses((app / "Profile").string());
  // The next measurement uses the same app folder and profile.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  return figures;
}

}  // namespace

int CoveredWindowFigures(const fs::path& scratch, const fs::path& app) {
  for (const char* program : {"/usr/bin/chromium", "/usr/bin/openbox", "/usr/bin/Xvfb"})
    if (!fs::exists(program)) {
      std::printf("covered caption window: skipped, %s is not installed\n", program);
      return 0;
    }
  rvx::testing::XServerForTests x;
  // Copied into a string because setenv may invalidate the pointer that getenv returned.
  const std::string outerDisplay = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  // Set before anything is started, since the window manager, RVX and the browser inherit the
  // display from this process.
  setenv("DISPLAY", x.display().c_str(), 1);
  rvx::testing::ChildProcess windowManager({"/usr/bin/openbox", "--sm-disable"}, (scratch / "openbox.log").string());
  std::this_thread::sleep_for(std::chrono::seconds(2));
  std::optional<CoveredFigures> figures[2];
  // The bool is the index: figures[1] is with KeepDrawing on, figures[0] with it off.
  for (const bool keepDrawing : {true, false}) figures[keepDrawing] = MeasureCovered(scratch, app, x.display(), keepDrawing);
  setenv("DISPLAY", outerDisplay.c_str(), 1);
  if (!figures[0] || !figures[1]) {
    std::fprintf(stderr, "the covered caption window figures could not be measured\n");
    return 1;
  }
  std::printf("covered caption window (Chromium, openbox), median over 10 s: KeepDrawing on %s, %.1f "
              "frames/s, %.1f ticks/s of a 100 ms timer; off %s, %.1f frames/s, %.1f ticks/s\n",
              figures[1]->state.c_str(), figures[1]->frames, figures[1]->ticks, figures[0]->state.c_str(),
              figures[0]->frames, figures[0]->ticks);
  // One 10 ms tick over the 10 s span is 0.1 %, so the keeper's figure moves in steps of about
  // that size.
  std::printf("keeper CPU while its page is covered: KeepDrawing on %.3f %%, off %.3f %% (goal < 1 %%; "
              "/proc counts in 10 ms ticks)\n",
              figures[1]->keeperCpuPercent, figures[0]->keeperCpuPercent);
  std::printf("browser CPU while its caption window is covered (the setting's cost): KeepDrawing on %.1f %%, "
              "off %.1f %% of one core\n",
              figures[1]->browserCpuPercent, figures[0]->browserCpuPercent);
  return 0;
}

}  // namespace keeper_bench
