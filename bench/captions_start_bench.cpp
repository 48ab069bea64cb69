// Time to captions with Debian's Chromium under X: from starting `RVX -auto` until the caption
// page's recognizer runs (its "start" event, which the page reports to the local page server),
// against the same browser command started directly on the same address with the same switches.
// Three figures, each a ratio of medians over runs that alternate the two starts so that the
// machine's load hits both alike:
//   KeepRunning=0   goal: at most 1.01
//   KeepRunning=1   goal: at most 1.03 (the direct start lacks only the debugging pipe's switch,
//                   which needs the keeper on the pipe's other end)
//   relaunch        `RVX -auto` while its caption window is open, against ending that browser
//                   (SIGTERM, until no process holds the profile's lock) and starting it
//                   directly; goal: at most 1.05
// Both starts run the browser through the wrapper the keeper's real-browser tests use (no sound
// device, the microphone granted in the profile).
// Usage: rvx-captions-start-bench [RUNS [RVX]]   (RUNS pairs per figure, 20 unless given; the
// built RVX unless given)
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/profile_lock.h"
#include "testing/caption_page_server.h"
#include "testing/covered_caption_window.h"
#include "testing/temporary_folder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double Milliseconds(Clock::duration span) {
  return std::chrono::duration<double, std::milli>(span).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The pids whose NUL-separated command line holds `part` as one whole argument.
std::vector<pid_t> ProcessesWithArgument(const std::string& part) {
  std::vector<pid_t> found;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string line = ReadFile(entry.path() / "cmdline");
    for (std::size_t start = 0, end; start < line.size(); start = end + 1) {
      end = std::min(line.find('\0', start), line.size());
      if (line.compare(start, end - start, part) == 0) {
        found.push_back(std::stoi(name));
        break;
      }
    }
  }
  return found;
}

pid_t Start(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  if (child < 0) throw std::runtime_error("Cannot start " + program);
  return child;
}

void ReapChildren() {
  while (waitpid(-1, nullptr, WNOHANG) > 0) {
  }
}

class CaptionsBench {
 public:
  explicit CaptionsBench(const std::string& rvxProgram) {
    app_ = scratch_.path() / "app";
    fs::create_directories(app_ / "Profile" / "Default");
    fs::copy_file(rvxProgram, app_ / "RVX");
    dataFolder_ = app_.string() + "/";
    profile_ = dataFolder_ + "Profile";
    const std::string origin = "http://127.0.0.1:" + std::to_string(server_.port());
    browser_ = rvx::testing::WriteCaptionsChromium(scratch_.path(), origin);
    std::ofstream(app_ / "Profile" / "Default" / "Preferences")
        << R"({"profile":{"content_settings":{"exceptions":{"media_stream_mic":{")" << origin
        << R"(,*":{"setting":1}}}}}})";
    server_.SetPage("recognition.onstart = () => fetch('/report?start');");
    RecordSwitches();
  }
  ~CaptionsBench() { EndCaptions(); }

  // RVX's start against the direct one, alternating, `runs` pairs.
  void FirstStart(int keepRunning, int runs) {
    WriteSettings(browser_, keepRunning);
    std::vector<double> rvx, direct;
    // One start of each first, unmeasured: the first start of a profile does more.
    for (int run = -1; run < runs; ++run) {
      const double viaRvx = TimeToStart([&] { Start(RvxProgram(), {"-auto"}); });
      EndCaptions();
      const double alone = TimeToStart([&] { Start(browser_, switches_); });
      EndCaptions();
      if (run < 0) continue;
      rvx.push_back(viaRvx);
      direct.push_back(alone);
    }
    Print("KeepRunning=" + std::to_string(keepRunning), rvx, direct,
          keepRunning ? 1.03 : 1.01);
  }

  // With RVX's caption window open: RVX -auto against ending its browser and starting it
  // directly.
  void Relaunch(int runs) {
    WriteSettings(browser_, 0);
    std::vector<double> rvx, floor;
    for (int run = -1; run < runs; ++run) {
      TimeToStart([&] { Start(RvxProgram(), {"-auto"}); });
      Settle();
      const double viaRvx = TimeToStart([&] { Start(RvxProgram(), {"-auto"}); });
      Settle();
      const double alone = TimeToStart([&] {
        if (const std::optional<pid_t> holder = rvx::ProfileLockHolder(profile_))
          kill(*holder, SIGTERM);
        const Clock::time_point deadline = Clock::now() + 30s;
        while (rvx::BrowserHoldsProfile(profile_) && Clock::now() < deadline)
          std::this_thread::sleep_for(1ms);
        Start(browser_, switches_);
      });
      EndCaptions();
      if (run < 0) continue;
      rvx.push_back(viaRvx);
      floor.push_back(alone);
    }
    Print("relaunch", rvx, floor, 1.05);
  }

 private:
  std::string RvxProgram() const { return (app_ / "RVX").string(); }

  void WriteSettings(const std::string& browser, int keepRunning) {
    std::ofstream(app_ / "RVX.ini", std::ios::binary)
        << "[Auto]\r\nKeepRunning=" << keepRunning << "\r\nUseAppMode=1\r\nGoogleChrome=" << browser
        << "\r\n\r\n[Pages]\r\nTextHost=captions.test\r\n";
  }

  // The switches RVX gives the browser for KeepRunning=0, from a stand-in that records them.
  void RecordSwitches() {
    const fs::path recorded = scratch_.path() / "switches";
    const fs::path recorder = scratch_.path() / "recorder";
    std::ofstream(recorder) << "#!/bin/sh\nprintf '%s\\0' \"$@\" >'" << recorded.string()
                            << ".part' && mv '" << recorded.string() << ".part' '"
                            << recorded.string() << "'\n";
    fs::permissions(recorder, fs::perms::owner_all);
    WriteSettings(recorder.string(), 0);
    const pid_t rvx = Start(RvxProgram(), {"-auto"});
    waitpid(rvx, nullptr, 0);
    const Clock::time_point deadline = Clock::now() + 30s;
    while (!fs::exists(recorded) && Clock::now() < deadline) std::this_thread::sleep_for(5ms);
    const std::string all = ReadFile(recorded);
    if (all.empty()) throw std::runtime_error("RVX -auto did not start the recording stand-in");
    for (std::size_t start = 0, end; start < all.size(); start = end + 1) {
      end = std::min(all.find('\0', start), all.size());
      switches_.push_back(all.substr(start, end - start));
    }
  }

  // Milliseconds from `start` until the page reports its recognizer's next start.
  template <typename StartCaptions>
  double TimeToStart(StartCaptions start) {
    const std::size_t before = server_.reportTimes().size();
    const Clock::time_point begun = Clock::now();
    start();
    const Clock::time_point deadline = begun + 60s;
    for (;;) {
      const std::vector<Clock::time_point> times = server_.reportTimes();
      if (times.size() > before) return Milliseconds(times[before] - begun);
      if (Clock::now() > deadline)
        throw std::runtime_error("the caption page's recognizer did not start within 60 seconds; see " +
                                 (scratch_.path() / "chromium.log").string());
      std::this_thread::sleep_for(2ms);
    }
  }

  // Lets the window that just started finish drawing and the starter (RVX's early-end wait)
  // finish, so the next measured start meets a settled browser.
  void Settle() {
    std::this_thread::sleep_for(1500ms);
    ReapChildren();
  }

  // Whether the profile's lock names a process that still exists, even one that has ended and
  // waits to be collected (a browser ended on SIGTERM leaves its lock behind): the next start
  // then meets the same profile whichever RVX is measured.
  bool LockNamesAProcess() const {
    std::error_code error;
    const std::string holder = fs::read_symlink(profile_ + "/SingletonLock", error).string();
    if (error || holder.rfind('-') == std::string::npos) return false;
    const pid_t pid = std::atoi(holder.c_str() + holder.rfind('-') + 1);
    return pid > 0 && kill(pid, 0) == 0;
  }

  // Ends the keeper, then the browser the normal way (a killed one leaves a profile that starts
  // differently), then whatever is left; waits until nothing holds the profile.
  void EndCaptions() {
    for (pid_t keeper : ProcessesWithArgument(dataFolder_))
      if (keeper != getpid()) kill(keeper, SIGKILL);
    if (const std::optional<pid_t> holder = rvx::ProfileLockHolder(profile_)) kill(*holder, SIGTERM);
    const std::string profileSwitch = "--user-data-dir=" + profile_;
    const Clock::time_point deadline = Clock::now() + 15s;
    while ((LockNamesAProcess() || !ProcessesWithArgument(profileSwitch).empty()) &&
           Clock::now() < deadline) {
      ReapChildren();
      std::this_thread::sleep_for(20ms);
    }
    rvx::testing::EndProfileProcesses(profile_);
    ReapChildren();
  }

  static void Print(const std::string& what, const std::vector<double>& rvx,
                    const std::vector<double>& floor, double goal) {
    const double a = Median(rvx), b = Median(floor);
    std::printf("%-13s RVX -auto %7.1f ms, browser alone %7.1f ms (medians of %zu), ratio %.3f (goal: at most %.2f)\n",
                what.c_str(), a, b, rvx.size(), a / b, goal);
    std::fflush(stdout);
  }

  rvx::TemporaryFolderForTests scratch_;
  rvx::testing::CaptionPageServer server_;
  fs::path app_;
  std::string dataFolder_, profile_, browser_;
  std::vector<std::string> switches_;
};

}  // namespace

int main(int argc, char** argv) {
  try {
    if (!fs::exists("/usr/bin/chromium"))
      throw std::runtime_error("needs Debian's chromium in /usr/bin/chromium");
    if (!std::getenv("DISPLAY")) throw std::runtime_error("needs an X display; run under scripts/with-xvfb");
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    CaptionsBench bench(argc > 2 ? argv[2] : RVX_PROGRAM);
    std::printf("Time to captions with Chromium, %d alternating pairs each:\n", runs);
    bench.FirstStart(0, runs);
    bench.FirstStart(1, runs);
    bench.Relaunch(runs);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "rvx-captions-start-bench: %s\n", error.what());
    return 1;
  }
}
