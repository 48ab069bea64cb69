// Prints what the caption keeper adds to "RVX -auto": the median wall time of runs with
// KeepRunning off and on, and their ratio. The fake DevTools browser of src/testing stands in
// for Chrome and quits at once, so each keeper ends before the next run.
//   build/bin/rvx-keeper-bench [runs]
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "testing/child_process.h"
#include "testing/temporary_folder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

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

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 30;
  rvx::TemporaryFolderForTests scratch;
  const fs::path app = scratch.path() / "app";
  fs::create_directories(app);
  fs::copy_file(rvx::testing::HelperFolder() + "RVX", app / "RVX");
  const std::string browser = rvx::testing::HelperFolder() + "rvx-fake-devtools-browser";
  std::ofstream(scratch.path() / "page.script") << "0 close\n";
  setenv("RVX_FAKE_DEVTOOLS_SCRIPT", (scratch.path() / "page.script").c_str(), 1);
  setenv("RVX_FAKE_DEVTOOLS_LOG", (scratch.path() / "browser.log").c_str(), 1);
  double medians[2] = {};
  for (int keep : {0, 1}) {
    std::ofstream(app / "RVX.ini", std::ios::binary)
        << "[Auto]\r\nKeepRunning=" << keep << "\r\nGoogleChrome=" << browser << "\r\n";
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
      const double time = RunAuto(app / "RVX");
      if (time < 0) {
        std::fprintf(stderr, "a run with KeepRunning=%d failed\n", keep);
        return 1;
      }
      times.push_back(time);
      if (keep) WaitForTheKeepersEnd(app / "RVX-captions.log", times.size());
    }
    medians[keep] = Median(times);
  }
  std::printf("RVX -auto, median of %d: KeepRunning off %.2f ms, on %.2f ms, ratio %.2f\n", runs,
              medians[0], medians[1], medians[1] / medians[0]);
  return 0;
}
