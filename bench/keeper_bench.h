// What the keeper benchmark's figures share (keeper_bench.cpp, keeper_bench_notices.cpp).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "keeper/session.h"

namespace keeper_bench {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// One "RVX -auto" in milliseconds, or a negative figure when it failed.
double RunAuto(const fs::path& program);
double Median(std::vector<double> values);
// The keeper's session and report in this process against the fake browser playing `script`,
// with the timings given; calls `seen` with each note and the time it came. The report's log in
// scratch/data starts empty and gets the session's own lines too (reports dropped in a flood).
void RunSessionWithReport(const fs::path& scratch, const std::string& script,
                          const std::function<void(const rvx::WatchNote&, Clock::time_point)>& seen,
                          const rvx::KeeperTimings& timings = {});
// A field of /proc/PID/status in kB.
long StatusKilobytes(pid_t pid, const std::string& field);
// The CPU time of the process so far (user and system), in seconds; negative once it has ended.
double CpuSeconds(pid_t pid);
// The keeper of the data folder `app`: the process whose arguments are the keeper's switch and
// that folder (keepers of other folders may run on the same machine).
pid_t FindKeeper(const fs::path& app);

// The desktop notice figures; prints them, returns the exit status.
int NoticeFigures(const fs::path& scratch, const fs::path& app, const std::string& browser);
// The transcript of an hour of speech: the keeper's CPU, memory and bytes written; prints them,
// returns the exit status.
int TranscriptFigure(const fs::path& scratch);
// The covered caption window figures (real Chromium); prints them, returns the exit status.
int CoveredWindowFigures(const fs::path& scratch, const fs::path& app);

}  // namespace keeper_bench
