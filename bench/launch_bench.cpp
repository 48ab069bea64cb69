// Prints what closing caption windows costs: the CPU time spent while waiting
// for a window that takes about a second to close, and how soon after a
// browser has shut down the new start is issued. Needs an X display:
//   scripts/with-xvfb build/bin/rvx-launch-bench [--chromium]
// With --chromium it also measures a real /usr/bin/chromium.
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/browser_launch.h"
#include "platform/caption_windows.h"
#include "platform/profile_lock.h"
#include "platform/program_start.h"
#include "testing/child_process.h"
#include "testing/chromium_stand_in.h"
#include "testing/temporary_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using rvx::testing::ChildProcess;
using Clock = std::chrono::steady_clock;

// With an odd number of rounds the median is a measured value: 5 / 2 = 2 picks the third of five
// sorted values.
constexpr int kRounds = 5;

double Milliseconds(Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

// Covers all threads of this process but not its children, so the fake windows and browsers do not
// count towards RVX's share.
double CpuMilliseconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// A monotonic time printed by the fake window ("closed NS"), on this program's clock.
Clock::time_point TimeFromLine(const std::string& line) {
  // For "closed 5000000000" the number after the space gives 5 s on the clock. Comparing it with
  // Clock::now() works only because steady_clock on Linux reads the system-wide monotonic clock,
  // which both processes share.
  return Clock::time_point(std::chrono::nanoseconds(std::stoll(line.substr(line.find(' ') + 1))));
}

// Returns once the helper has printed its "ready" line, so the timing in the callers does not
// include its start. If that line does not come within 30 s it throws, which main reports as a
// failed benchmark. The caller owns the process.
std::unique_ptr<ChildProcess> OpenFakeWindow(std::vector<std::string> options) {
  options.insert(options.begin(), rvx::testing::HelperFolder() + "rvx-fake-browser-window");
  auto window = std::make_unique<ChildProcess>(options);
  if (!window->ReadLine(30s).starts_with("ready ")) throw std::runtime_error("fake window did not start");
  return window;
}

// Collects one value for each round. Print sorts them in place, so the order of the rounds is
// lost, and it needs at least one value because it reads the middle, front and back.
struct Figures {
  std::vector<double> values;
  void Add(double value) { values.push_back(value); }
  void Print(const char* what, const char* unit) {
    std::sort(values.begin(), values.end());
    std::printf("  %-58s median %8.2f %s   min %8.2f   max %8.2f\n", what,
                values[values.size() / 2], unit, values.front(), values.back());
  }
};

// Times CloseCaptionWindows against a window that delays its closing by 1000 ms, and sets the CPU
// time used against that wait. 20 ms used in a wait of 1000 ms is a share of 2 %.
void CpuWhileWaiting(const std::string& dataFolder, int otherWindows) {
  std::printf("CPU time of RVX while a caption window takes 1 s to close (%d other windows):\n",
              otherWindows);
  std::vector<std::unique_ptr<ChildProcess>> others;
  // Odd numbers get the browser's class and even ones xterm's, so 40 windows are 20 of each. None
  // has the caption title. They stay open through all rounds, until the function returns.
  for (int i = 0; i < otherWindows; ++i)
    others.push_back(OpenFakeWindow({"--class", i % 2 ? "Chromium" : "xterm", "--title",
                                     "other window " + std::to_string(i), "--framed"}));
  Figures wall, cpu, share;
  for (int round = 0; round < kRounds; ++round) {
    auto window = OpenFakeWindow({"--title", "pikorukaText", "--close-delay", "1000"});
    // Opened before the first CPU reading, so connecting to the window system is not counted as
    // waiting.
    auto system = rvx::OpenCaptionWindowSystem();
    const double cpuBefore = CpuMilliseconds();
    const auto start = Clock::now();
    rvx::CloseCaptionWindows(*system, rvx::LaunchVariant::Window, dataFolder);
    const double waited = Milliseconds(Clock::now() - start);
    const double used = CpuMilliseconds() - cpuBefore;
    wall.Add(waited);
    cpu.Add(used);
    share.Add(100.0 * used / waited);
  }
  wall.Print("wait", "ms");
  cpu.Print("CPU time (user + system) of RVX", "ms");
  share.Print("CPU share of the wait (goal < 5 %)", "% ");
}

// Splits the time between the old window's closing and the new start into the browser's own
// shutdown, the delay until CloseCaptionWindows returns, and the start itself.
void StartAfterShutdown(const std::string& dataFolder) {
  std::printf("From the caption window closing to the new start (fake browser: window gone "
              "after 200 ms, profile released 300 ms later):\n");
  const std::string profile = rvx::ProfileFolder(dataFolder);
  const std::string record = dataFolder + "record";
  // The recorder started by StartChrome inherits this variable, so it must be set before the
  // rounds.
  setenv("RVX_RECORD_FILE", record.c_str(), 1);
  auto starter = rvx::MakeProgramStarter();
  const std::string recorder = rvx::testing::HelperFolder() + "rvx-argv-recorder";
  Figures shutdown, total, beyond, noticed, starting;
  for (int round = 0; round < kRounds; ++round) {
    // The window goes 200 ms after the close request and the profile lock 300 ms after that, so
    // the earliest possible new start is about 500 ms after the request.
    auto window = OpenFakeWindow({"--title", "pikorukaText", "--close-delay", "200", "--lock",
                                  profile, "--linger", "300"});
    auto system = rvx::OpenCaptionWindowSystem();
    rvx::CloseCaptionWindows(*system, rvx::LaunchVariant::Unattended, dataFolder);
    const auto returned = Clock::now();
    rvx::StartChrome(*starter, recorder, "https://captions.example/", false,
                     rvx::BuildChromeArgs(rvx::LaunchVariant::Unattended, dataFolder, "800",
                                          "500", "100", "100"));
    const auto issued = Clock::now();
    // The helper's two lines are read only after the new start, so reading them cannot delay it.
    // Their order matters: the window's closing comes first, then the profile's release.
    const auto closed = TimeFromLine(window->ReadLine(10s));
    const auto released = TimeFromLine(window->ReadLine(10s));
    shutdown.Add(Milliseconds(released - closed));
    total.Add(Milliseconds(issued - closed));
    // Measured from the release, this is the sum of the two parts below. With the release at 500
    // ms, the return at 510 and the start issued at 512, noticed is 10, starting 2 and beyond 12.
    beyond.Add(Milliseconds(issued - released));
    // The recorder has written its file before the next round or the clean-up.
    while (!fs::exists(record) && Clock::now() - issued < 10s) std::this_thread::sleep_for(5ms);
    // The wait above looks only for the file's existence, so one left from this round would end
    // the next round's wait at once.
    fs::remove(record);
    noticed.Add(Milliseconds(returned - released));
    starting.Add(Milliseconds(issued - returned));
  }
  noticed.Print("release noticed (CloseCaptionWindows returned)", "ms");
  starting.Print("StartChrome (spawn, exec confirmed)", "ms");
  shutdown.Print("browser's own shutdown (window gone to profile released)", "ms");
  total.Print("window gone to new start issued", "ms");
  beyond.Print("new start issued after the shutdown (goal < 50 ms)", "ms");
}

// Watches the profile lock closely, to tell when a real browser let go of it.
Clock::time_point WatchRelease(const std::string& profile, Clock::time_point limit) {
  while (rvx::BrowserHoldsProfile(profile) && Clock::now() < limit) std::this_thread::sleep_for(1ms);
  // This is the first check that found the profile free, up to about a millisecond late, or the
  // time the limit ran out.
  return Clock::now();
}

// Starts and closes a real browser in each round. It prints no times of its own, so a second
// thread watches the profile lock to learn when it was released.
void RealChromium(const std::string& dataFolder) {
  std::printf("Real Chromium (window closed to new start issued):\n");
  std::ofstream(dataFolder + "page.html")
      << "<!DOCTYPE html><title>pikorukaText</title><body>caption</body>\n";
  // The switch makes Chromium use X11, where the window search can find it.
  const std::string wrapper =
      rvx::testing::WriteChromiumStandIn(dataFolder, "/dev/null", " --ozone-platform=x11");
  const std::string profile = rvx::ProfileFolder(dataFolder);
  auto starter = rvx::MakeProgramStarter();
  auto system = rvx::OpenCaptionWindowSystem();
  Figures shutdown, beyond, cpuShare;
  for (int round = 0; round < kRounds; ++round) {
    const auto started = Clock::now();
    rvx::StartChrome(*starter, wrapper, "file://" + dataFolder + "page.html", true,
                     rvx::BuildChromeArgs(rvx::LaunchVariant::Unattended, dataFolder, "800",
                                          "500", "10", "10"));
    // The page's title is the text searched for, so a match means that the browser has loaded the
    // page and shows its window.
    while (!system->FindBrowserWindow({"pikorukaText"}) && Clock::now() - started < 60s)
      std::this_thread::sleep_for(50ms);
    std::this_thread::sleep_for(1s);
    std::atomic<Clock::time_point> released{};
    const auto closeStart = Clock::now();
    // Started before the close request so that the release cannot be missed. Its limit of 30 s
    // also bounds the join below.
    std::thread watcher([&] { released = WatchRelease(profile, closeStart + 30s); });
    const double cpuBefore = CpuMilliseconds();
    rvx::CloseCaptionWindows(*system, rvx::LaunchVariant::Unattended, dataFolder);
    const auto issued = Clock::now();
    // Read before the join, so that any polling after CloseCaptionWindows has returned is left
    // out.
    const double cpu = CpuMilliseconds() - cpuBefore;
    watcher.join();
    shutdown.Add(Milliseconds(released.load() - closeStart));
    // This can come out slightly negative, when CloseCaptionWindows sees the release while the
    // watcher is in its 1 ms sleep.
    beyond.Add(Milliseconds(issued - released.load()));
    // The watcher's own polling counts in the CPU time, so this share is an upper bound.
    cpuShare.Add(100.0 * cpu / Milliseconds(issued - closeStart));
  }
  shutdown.Print("close request to profile released", "ms");
  beyond.Print("next start could be issued after the release", "ms");
  cpuShare.Print("CPU share of the wait (with the 1 ms watcher)", "% ");
}

}  // namespace

// Exits with 2 without a display, 1 when a measurement throws and 0 otherwise.
int main(int argc, char** argv) {
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "needs an X display: scripts/with-xvfb %s\n", argv[0]);
    return 2;
  }
  const rvx::TemporaryFolderForTests folder;
  // The slash at the end is needed because file names such as "record" and "page.html" are
  // appended directly.
  const std::string dataFolder = folder.path().string() + "/";
  fs::create_directory(dataFolder + "Profile");
  // Line buffering shows each figure as soon as it is printed, even when the output goes to a pipe
  // or a file.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  try {
    std::printf("poll pause %lld ms, wait bound %lld ms, %d rounds each\n\n",
                static_cast<long long>(rvx::kCaptionPollPause.count()),
                static_cast<long long>(rvx::kCaptionCloseBound.count()), kRounds);
    // The same measurement with no other windows and then with 40 shows how the cost of the search
    // grows with the desktop.
    CpuWhileWaiting(dataFolder, 0);
    CpuWhileWaiting(dataFolder, 40);
    StartAfterShutdown(dataFolder);
    if (argc > 1 && std::string(argv[1]) == "--chromium") RealChromium(dataFolder);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "benchmark failed: %s\n", error.what());
    rvx::testing::RemoveScratchFolder(dataFolder);
    return 1;
  }
  rvx::testing::RemoveScratchFolder(dataFolder);
  return 0;
}
