// The captions for OBS, against the stand-in for OBS's WebSocket server on this machine:
// - from a final result handed on by the page watch (the sink's call) to the SendStreamCaption
//   request's arrival at the server, median and slowest of 50;
// - the process's CPU and memory with the connection open and idle, and with a caption a second,
//   side by side with the same process before the connection (its baseline).
// The figures include the stand-in server's own thread, which runs in this process: they are an
// upper bound of the keeper's part.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "keeper/obs/obs_captions.h"
#include "testing/obs_server_for_tests.h"
#include "testing/temporary_folder.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

// CPU time over wall time while `during` runs for `span`, in percent of one core.
template <typename During>
double CpuPercent(std::chrono::milliseconds span, During during) {
  const double cpu = CpuSeconds();
  const auto start = Clock::now();
  during(start + span);
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  return 100.0 * (CpuSeconds() - cpu) / wall;
}

}  // namespace

int main() {
  using namespace rvx;
  TemporaryFolderForTests obsFolder;
  ObsServerForTests server({.streaming = true});
  WriteObsWebSocketConfigForTests(obsFolder.path().string(), true, server.port(), "");

  const long rssBefore = ResidentKb();
  const double idleBaseline = CpuPercent(5s, [](Clock::time_point until) { std::this_thread::sleep_until(until); });

  ObsCaptionsSetup setup;
  setup.order = {true, obsFolder.path().string(), "en"};
  // Finals 30 ms apart, each taken at once: the pacing's second on screen is not measured here.
  setup.pacing.minOnScreen = 20;
  ObsCaptions captions(setup, {});
  if (!ObsServerForTests::WaitUntil([&] { return server.requestTypes().size() >= 1; })) {
    std::fprintf(stderr, "the connection to the stand-in server was not made\n");
    return 1;
  }

  constexpr int kFinals = 50;
  std::vector<Clock::time_point> handedOn;
  for (int i = 0; i < kFinals; ++i) {
    transcript::TextReport report;
    report.results.push_back({i, "Caption number " + std::to_string(i), true});
    handedOn.push_back(Clock::now());
    captions.OnText("page", report);
    std::this_thread::sleep_for(30ms);
  }
  ObsServerForTests::WaitUntil([&] { return server.captions().size() >= kFinals; });
  const auto got = server.captions();
  std::vector<double> latencies;
  for (std::size_t i = 0; i < got.size() && i < handedOn.size(); ++i)
    latencies.push_back(std::chrono::duration<double, std::milli>(got[i].received - handedOn[i]).count());
  std::sort(latencies.begin(), latencies.end());
  if (latencies.size() != kFinals) {
    std::fprintf(stderr, "%zu of %d captions reached the server\n", latencies.size(), kFinals);
    return 1;
  }

  const double idleOpen = CpuPercent(5s, [](Clock::time_point until) { std::this_thread::sleep_until(until); });
  int sent = 0;
  const double captioning = CpuPercent(5s, [&](Clock::time_point until) {
    for (auto next = Clock::now(); next < until; next += 1s) {
      std::this_thread::sleep_until(next);
      transcript::TextReport report;
      report.results.push_back({kFinals + sent, "A caption a second, number " + std::to_string(sent), true});
      captions.OnText("page", report);
      ++sent;
    }
    std::this_thread::sleep_until(until);
  });
  const long rssOpen = ResidentKb();

  std::printf("Final handed on -> SendStreamCaption at OBS's server, %d finals: median %.2f ms, slowest %.2f ms\n",
              kFinals, latencies[latencies.size() / 2], latencies.back());
  std::printf("CPU of one core: before the connection %.3f %%, connection open and idle %.3f %%, "
              "a caption a second %.3f %%\n",
              idleBaseline, idleOpen, captioning);
  std::printf("Memory: %ld KB resident before the connection, %ld KB with it open (+%ld KB)\n", rssBefore,
              rssOpen, rssOpen - rssBefore);
  return 0;
}
