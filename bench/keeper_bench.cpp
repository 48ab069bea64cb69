// Prints the caption keeper's figures, with the fake DevTools browser of src/testing standing
// in for Chrome:
// - what the keeper adds to "RVX -auto": the median wall time of runs with KeepRunning off and
//   on, and their ratio (the fake browser quits at once, so each keeper ends before the next run);
// - from a recognition that ends without a new start() to the page's next start(): the median
//   over 20 ends, the keeper's own part (a real page starts again about 0.1 s after a reload);
// - under a flood of 425,000 page reports at once: the keeper's peak memory (VmHWM), goal
//   below 10 MB, and how many reports it dropped;
// - a caption page that floods 200,000 reports and then ends: how much later than the grace
//   the reload comes, with the status and the log written as the keeper writes them (another
//   tab's flood never reaches the keeper: it watches the caption page alone);
// - a page that fails three times, then has 72 s of results in three recognitions and ends
//   after "network": how long after that end the reload comes (the back-off back at its first
//   step), with short timings;
// - a page that restarts itself after "network" errors four times a second (as Chromium's do):
//   the bytes the keeper writes to disk per minute;
// - an hour of speech through the keeper's session into its transcript (keeper_bench_transcript.cpp):
//   the CPU it takes (goal < 1 %), its memory (goal < 10 MB) and the bytes written a minute;
// - the desktop notices, received by a real notification service (a private session bus and
//   dunst on the X display; make bench runs this under Xvfb): from the keeper's decision that
//   the captions stopped (the grace after a refused microphone has run out) or run again (the
//   first result) to the service's receipt, the median over repeated notices, goal <= 0.5 s;
//   and the keeper's peak memory (VmHWM, goal < 10 MB) and CPU use (goal < 1 %) while it
//   watches a page that delivers results, with its D-Bus connection open;
// - a caption window under a window over the whole screen, with Debian's Chromium and openbox on
//   an X server of its own: the page's animation frames and 100 ms timer ticks a second with
//   "KeepDrawing" on and off, and the keeper's CPU use meanwhile (goal < 1 %);
// - with "soak MINUTES": the keeper's memory (RSS) and CPU time while a page ends recognition
//   every few seconds for that long.
//   build/bin/rvx-keeper-bench [runs]
//   build/bin/rvx-keeper-bench soak 10
//   build/bin/rvx-keeper-bench notices    (the desktop notice figures alone)
//   build/bin/rvx-keeper-bench back-off   (the back-off after a minute of results alone)
//   build/bin/rvx-keeper-bench covered    (the covered caption window figures alone)
//   build/bin/rvx-keeper-bench transcript (the transcript's figure alone)
#include <sys/wait.h>
#include <unistd.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "keeper_bench.h"
#include "keeper/report/report_writer.h"
#include "keeper/run.h"
#include "keeper/report/notice_sender.h"
#include "platform/program_start.h"
#include "testing/child_process.h"
#include "testing/temporary_folder.h"

namespace keeper_bench {

// One "RVX -auto" in milliseconds, or a negative figure when it failed.
double RunAuto(const fs::path& program) {
  const auto start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    // Without the keeper the fake browser finds no pipe and says so; only the figures count.
    if (!freopen("/dev/null", "w", stderr)) _exit(126);
    execl(program.c_str(), program.c_str(), "-auto", nullptr);
    _exit(127);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0)
    return -1;
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Waits until the keeper has written that its browser ended, at most five seconds.
void WaitForTheKeepersEnd(const fs::path& log, std::size_t ends) {
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  while (Clock::now() < deadline) {
    std::ifstream in(log);
    std::size_t seen = 0;
    for (std::string line; std::getline(in, line);) seen += line.find("browser ended") != std::string::npos;
    if (seen >= ends) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// One page cycle: start() at once, the recognizer starts, then ends `endAfter` later with no
// new start() from the page.
std::string EndingPage(int endAfter) {
  return "0 {\"event\":\"start()\"}\n50 {\"event\":\"start\"}\n" + std::to_string(endAfter) +
         " {\"event\":\"end\"}\n";
}

// The keeper's session in this process against the fake browser: the median time from each
// "end" to the next "start()", over `ends` ends, with the keeper's real timings.
int RestartFigure(const fs::path& scratch, int ends) {
  std::string script;
  // One more end than counted: the last one's reload plays the close.
  for (int i = 0; i <= ends; ++i) script += EndingPage(300) + "---\n";
  script += "0 close\n";
  std::ofstream(scratch / "restart.script") << script;
  setenv("RVX_FAKE_DEVTOOLS_SCRIPT", (scratch / "restart.script").c_str(), 1);
  std::vector<double> gaps;
  std::optional<Clock::time_point> ended;
  const std::unique_ptr<rvx::PipedProgram> browser = rvx::StartPipedProgram(
      rvx::testing::HelperFolder() + "rvx-fake-devtools-browser", {"--app=https://captions.test/"}, "");
  rvx::RunKeeperSession(*browser, rvx::KeeperTimings{}, "https://captions.test/",
                        [&](const rvx::WatchNote& note) {
    if (note.kind != rvx::WatchNote::Kind::Event) return;
    if (note.event.kind == rvx::PageEventKind::Ended) ended = Clock::now();
    if (note.event.kind == rvx::PageEventKind::StartCalled && ended) {
      gaps.push_back(std::chrono::duration<double>(Clock::now() - *ended).count());
      ended.reset();
    }
  }, [] { return true; });
  std::printf("end without a new start() to the next start(), median of %zu: %.3f s (grace 3 s)\n",
              gaps.size(), Median(gaps));
  return gaps.size() == static_cast<std::size_t>(ends) ? 0 : 1;
}

// The keeper's session and report in this process against the fake browser playing `script`,
// with the timings given; calls `seen` with each note and the time it came. The report's log in
// scratch/data starts empty and gets the session's own lines too (reports dropped in a flood).
void RunSessionWithReport(const fs::path& scratch, const std::string& script,
                          const std::function<void(const rvx::WatchNote&, Clock::time_point)>& seen,
                          const rvx::KeeperTimings& timings) {
  std::ofstream(scratch / "session.script") << script;
  setenv("RVX_FAKE_DEVTOOLS_SCRIPT", (scratch / "session.script").c_str(), 1);
  fs::create_directories(scratch / "data");
  fs::remove(scratch / "data" / "RVX-captions.log");  // each session's figures from its own log
  rvx::ReportWriter report((scratch / "data").string() + "/");
  const std::unique_ptr<rvx::PipedProgram> browser = rvx::StartPipedProgram(
      rvx::testing::HelperFolder() + "rvx-fake-devtools-browser", {"--app=https://captions.test/"}, "");
  rvx::RunKeeperSession(
      *browser, timings, "https://captions.test/",
      [&](const rvx::WatchNote& note) {
        report.Note(note);
        seen(note, Clock::now());
      },
      [] { return true; }, [&](std::string_view line) { report.Log(line); });
}

// The page reports the keeper's log says it dropped in a flood.
long DroppedReports(const fs::path& log) {
  std::ifstream in(log);
  long dropped = 0;
  const std::string said = "page reports dropped in a flood: ";
  for (std::string line; std::getline(in, line);)
    if (const auto at = line.find(said); at != std::string::npos)
      dropped += std::atol(line.c_str() + at + said.size());
  return dropped;
}

int CaptionPageFloodFigure(const fs::path& scratch) {
  constexpr int kReports = 200000;
  std::string script = "0 {\"event\":\"start()\"}\n";
  for (int i = 0; i < kReports; ++i) script += "1 {\"event\":\"start\"}\n";
  // A keeper that lost the end in the flood never reloads: the page closes a minute later.
  script += "2 {\"event\":\"end\"}\n60000 close\n---\n0 close\n";
  // The page's script starts as the keeper attaches; its end is due 2 ms later.
  std::optional<Clock::time_point> attached;
  std::optional<double> late;
  RunSessionWithReport(scratch, script, [&](const rvx::WatchNote& note, Clock::time_point at) {
    if (note.kind == rvx::WatchNote::Kind::Attached) attached = at;
    if (note.kind == rvx::WatchNote::Kind::Reloaded && attached)
      late = std::chrono::duration<double>(at - *attached).count() - 3.0;
  });
  const long dropped = DroppedReports(scratch / "data" / "RVX-captions.log");
  if (!late) {
    std::printf("a flood of %d reports from the caption page itself, then an end: %ld reports "
                "dropped, the end among them: no reload\n", kReports, dropped);
    return 0;
  }
  std::printf("a flood of %d reports from the caption page itself, then an end: the reload came %.3f s "
              "after the grace (the flood is worked through first), %ld reports dropped\n",
              kReports, *late, dropped);
  return 0;
}

// A page whose recognition fails with "network" three times (each reloaded, the back-off
// climbing to its largest step), then runs 72 s with a result a second in three recognitions,
// each ended by the service and started again by the page; then a "network" end. With the
// short timings' grace 0.5 s and steps 1 ... 8 s: how long after that end the reload comes
// (goal: the grace and the first step, 1.5 s; a back-off that never came down waits 8.5 s).
int BackOffResetFigure(const fs::path& scratch) {
  const std::string failing = "0 {\"event\":\"start()\"}\n50 {\"event\":\"error\",\"error\":\"network\"}\n"
                              "60 {\"event\":\"end\"}\n---\n";
  std::string script = failing + failing + failing;
  int at = 0;
  for (int recognition = 0; recognition < 3; ++recognition) {
    script += std::to_string(at) + " {\"event\":\"start()\"}\n";
    for (int i = 0; i < 24; ++i) script += std::to_string(at += 1000) + " {\"event\":\"result\"}\n";
    if (recognition < 2) script += std::to_string(at += 200) + " {\"event\":\"end\"}\n";
    at += 100;
  }
  script += std::to_string(at + 400) + " {\"event\":\"error\",\"error\":\"network\"}\n";
  script += std::to_string(at + 410) + " {\"event\":\"end\"}\n---\n0 close\n";
  rvx::KeeperTimings timings;
  timings.restartGrace = std::chrono::milliseconds(500);
  timings.firstBackOff = std::chrono::milliseconds(1000);
  timings.largestBackOff = std::chrono::milliseconds(8000);
  std::vector<double> waits;  // from each end after an error to its reload
  std::optional<Clock::time_point> ended;
  bool failed = false;
  RunSessionWithReport(scratch, script, [&](const rvx::WatchNote& note, Clock::time_point when) {
    if (note.kind == rvx::WatchNote::Kind::Event && note.event.kind == rvx::PageEventKind::Error)
      failed = true;
    if (note.kind == rvx::WatchNote::Kind::Event && note.event.kind == rvx::PageEventKind::Ended &&
        failed)
      ended = when;
    if (note.kind == rvx::WatchNote::Kind::Reloaded && ended) {
      waits.push_back(std::chrono::duration<double>(when - *ended).count());
      ended.reset();
      failed = false;
    }
  }, timings);
  if (waits.size() != 4) {
    std::printf("back-off after a minute of results: %zu reloads after errors, not 4\n", waits.size());
    return 1;
  }
  std::printf("back-off after 72 s of results in three recognitions: a \"network\" end reloaded %.3f s "
              "later (goal 1.5 s: grace 0.5 s + first step 1 s; at the largest step 8.5 s); the three "
              "failures before it %.3f, %.3f, %.3f s\n",
              waits[3], waits[0], waits[1], waits[2]);
  return 0;
}

// The bytes this process has written with write calls so far (/proc/self/io).
long long BytesWritten() {
  std::ifstream in("/proc/self/io");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("wchar:", 0) == 0) return std::atoll(line.c_str() + 6);
  return -1;
}

int DiskFigure(const fs::path& scratch, int seconds) {
  std::string script;
  for (int at = 0; at < seconds * 1000; at += 250)
    for (const char* event : {"{\"event\":\"start()\"}", "{\"event\":\"start\"}",
                              "{\"event\":\"error\",\"error\":\"network\"}", "{\"event\":\"end\"}"})
      script += std::to_string(at) + " " + event + "\n";
  script += std::to_string(seconds * 1000) + " close\n";
  const long long before = BytesWritten();
  const auto start = Clock::now();
  RunSessionWithReport(scratch, script, [](const rvx::WatchNote&, Clock::time_point) {});
  const double minutes = std::chrono::duration<double>(Clock::now() - start).count() / 60;
  const double perMinute = static_cast<double>(BytesWritten() - before) / minutes;
  const double logPerMinute =
      static_cast<double>(fs::file_size(scratch / "data" / "RVX-captions.log")) / minutes;
  std::printf("a page restarting after \"network\" 4 times a second: the log grows %.0f kB a minute; "
              "everything the keeper writes, the pipe included: %.0f kB a minute (goal < 1 MB)\n",
              logPerMinute / 1024, perMinute / 1024);
  return 0;
}

// A field of /proc/PID/status in kB, or of /proc/PID/stat's CPU times in clock ticks.
long StatusKilobytes(pid_t pid, const std::string& field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
  return -1;
}
double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (text.rfind(')') == std::string::npos) return -1;  // the process has ended
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i)
    if (i == 14 || i == 15) ticks += std::atol(field.c_str());
  return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The keeper of the data folder `app`: the process whose arguments are the keeper's switch and
// that folder (keepers of other folders may run on the same machine).
pid_t FindKeeper(const fs::path& app) {
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const pid_t pid = std::atoi(entry.path().filename().c_str());
    if (pid <= 0) continue;
    std::ifstream in(entry.path() / "cmdline");
    std::string program, first, dataFolder;
    std::getline(in, program, '\0');
    std::getline(in, first, '\0');
    std::getline(in, dataFolder, '\0');
    if (first == rvx::kKeeperSwitch && dataFolder == app.string() + "/") return pid;
  }
  return 0;
}

// RVX -auto starts a keeper whose page ends recognition every few seconds; RSS and CPU time
// are sampled every minute.
int SoakFigure(const fs::path& scratch, const fs::path& app, const std::string& browser, int minutes) {
  std::ofstream(scratch / "soak.script") << EndingPage(2000) << "---\n" << EndingPage(2000);
  setenv("RVX_FAKE_DEVTOOLS_SCRIPT", (scratch / "soak.script").c_str(), 1);
  std::ofstream(app / "RVX.ini", std::ios::binary)
      << "[Auto]\r\nKeepRunning=1\r\nGoogleChrome=" << browser << "\r\n";
  if (RunAuto(app / "RVX") < 0) return 1;
  const pid_t keeper = FindKeeper(app);
  if (!keeper) return 1;
  const auto start = Clock::now();
  const double cpuAtStart = CpuSeconds(keeper);
  for (int minute = 0; minute <= minutes; ++minute) {
    if (minute) std::this_thread::sleep_until(start + std::chrono::minutes(minute));
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = CpuSeconds(keeper) - cpuAtStart;
    std::printf("minute %2d: keeper RSS %ld kB, CPU %.2f s (%.3f %%)\n", minute, StatusKilobytes(keeper, "VmRSS"),
                cpu, wall > 0 ? 100 * cpu / wall : 0.0);
    std::fflush(stdout);
  }
  kill(keeper, SIGTERM);
  return 0;
}

// RVX -auto starts a keeper whose page floods reports at once, then closes 20 s later; the
// keeper's peak RSS is read until it ends (at most a minute after the close, then it is asked
// to end).
int FloodFigure(const fs::path& scratch, const fs::path& app, const std::string& browser) {
  std::ofstream(scratch / "flood.script")
      << "0 {\"event\":\"start()\"}\n10 {\"event\":\"start\"}\n100 flood 425000 {\"event\":\"start\"}\n"
         "20000 close\n";
  setenv("RVX_FAKE_DEVTOOLS_SCRIPT", (scratch / "flood.script").c_str(), 1);
  std::ofstream(app / "RVX.ini", std::ios::binary)
      << "[Auto]\r\nKeepRunning=1\r\nGoogleChrome=" << browser << "\r\n";
  if (RunAuto(app / "RVX") < 0) return 1;
  const pid_t keeper = FindKeeper(app);
  if (!keeper) return 1;
  const auto deadline = Clock::now() + std::chrono::seconds(80);
  long peak = 0;
  for (long now; (now = StatusKilobytes(keeper, "VmHWM")) >= 0 && Clock::now() < deadline;) {
    peak = std::max(peak, now);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (StatusKilobytes(keeper, "VmHWM") >= 0) kill(keeper, SIGTERM);
  const long dropped = DroppedReports(app / "RVX-captions.log");
  std::printf("flood of 425000 page reports: keeper peak RSS %ld kB (goal < 10240 kB), %ld dropped\n",
              peak, dropped);
  return 0;
}

}  // namespace keeper_bench

int main(int argc, char** argv) {
  using namespace keeper_bench;
  // Each figure is printed as soon as it is known.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const bool soak = argc > 2 && std::string(argv[1]) == "soak";
  const bool noticesAlone = argc > 1 && std::string(argv[1]) == "notices";
  const bool backOffAlone = argc > 1 && std::string(argv[1]) == "back-off";
  const bool coveredAlone = argc > 1 && std::string(argv[1]) == "covered";
  const bool transcriptAlone = argc > 1 && std::string(argv[1]) == "transcript";
  const int runs = argc > 1 && !soak && !noticesAlone && !backOffAlone && !coveredAlone && !transcriptAlone
                       ? std::atoi(argv[1])
                       : 30;
  rvx::TemporaryFolderForTests scratch;
  const fs::path app = scratch.path() / "app";
  fs::create_directories(app);
  fs::copy_file(rvx::testing::HelperFolder() + "RVX", app / "RVX");
  const std::string browser = rvx::testing::HelperFolder() + "rvx-fake-devtools-browser";
  setenv("RVX_FAKE_DEVTOOLS_LOG", (scratch.path() / "browser.log").c_str(), 1);
  if (soak) return SoakFigure(scratch.path(), app, browser, std::atoi(argv[2]));
  if (noticesAlone) return NoticeFigures(scratch.path(), app, browser);
  if (backOffAlone) return BackOffResetFigure(scratch.path());
  if (coveredAlone) return CoveredWindowFigures(scratch.path(), app);
  if (transcriptAlone) return TranscriptFigure(scratch.path());
  std::ofstream(scratch.path() / "page.script") << "0 close\n";
  setenv("RVX_FAKE_DEVTOOLS_SCRIPT", (scratch.path() / "page.script").c_str(), 1);
  // Runs with the keeper and without take turns, so that a machine busy for a while weighs on
  // both alike.
  std::vector<double> times[2];
  for (int i = 0; i < runs; ++i) {
    for (int keep : {0, 1}) {
      std::ofstream(app / "RVX.ini", std::ios::binary)
          << "[Auto]\r\nKeepRunning=" << keep << "\r\nGoogleChrome=" << browser << "\r\n";
      const double time = RunAuto(app / "RVX");
      if (time < 0) {
        std::fprintf(stderr, "a run with KeepRunning=%d failed\n", keep);
        return 1;
      }
      times[keep].push_back(time);
      if (keep) WaitForTheKeepersEnd(app / "RVX-captions.log", times[1].size());
    }
  }
  const double medians[2] = {Median(times[0]), Median(times[1])};
  std::printf("RVX -auto, median of %d: KeepRunning off %.2f ms, on %.2f ms, ratio %.2f\n", runs,
              medians[0], medians[1], medians[1] / medians[0]);
  if (RestartFigure(scratch.path(), 20) != 0) return 1;
  if (FloodFigure(scratch.path(), app, browser) != 0) return 1;
  if (CaptionPageFloodFigure(scratch.path()) != 0) return 1;
  if (BackOffResetFigure(scratch.path()) != 0) return 1;
  if (DiskFigure(scratch.path(), 30) != 0) return 1;
  if (TranscriptFigure(scratch.path()) != 0) return 1;
  if (NoticeFigures(scratch.path(), app, browser) != 0) return 1;
  return CoveredWindowFigures(scratch.path(), app);
}
