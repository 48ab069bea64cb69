// What the keeper writes for the person: the status file that the settings
// window shows and the log, both in the data folder. A writer thread of its own
// does the writing, so a slow, full or held disk never holds up the watch; the
// log grows by appended lines, is cut to its newer half when it passes its
// bound, and a page that says the same thing again and again is summed up.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "keeper/keeper_status.h"

namespace rvx {

// Sums up page events that repeat: the first of each kind in a minute is logged, the rest
// counted and told in one line when the minute is over. Everything else passes.
class KeeperLogRepeats {
 public:
  using Clock = std::chrono::steady_clock;
  explicit KeeperLogRepeats(std::chrono::milliseconds window = std::chrono::minutes(1))
      : window_(window) {}

  // Whether the line is to be written now; false when it was counted instead.
  bool Admit(std::string_view what, Clock::time_point now);
  // The summary lines once the window is over ("page: end (12 more times in the last minute)").
  std::vector<std::string> Summaries(Clock::time_point now);
  // When Summaries has something to say, if ever.
  std::optional<Clock::time_point> NextSummary() const;

 private:
  std::chrono::milliseconds window_;
  std::optional<Clock::time_point> windowStart_;
  std::map<std::string, int, std::less<>> repeats_;  // line -> count since it was written
};

class KeeperReport {
 public:
  explicit KeeperReport(const std::string& dataFolder, std::size_t logLimit = kKeeperLogLimit);
  // Writes what still waits (for a moment at most) and ends the writer.
  ~KeeperReport();
  KeeperReport(const KeeperReport&) = delete;
  KeeperReport& operator=(const KeeperReport&) = delete;

  // The note's log line and the status it leads to.
  void Note(const KeeperNote& note);
  // One log line.
  void Log(std::string_view what);
  // The status as it stands, written when it changed.
  void WriteStatus();
  // The status "ended", written before this returns (for a few seconds at most).
  void Ended();

 private:
  // With the mutex held.
  void QueueLine(std::string_view what);
  void QueueStatus();
  // The writer thread.
  void Writer();
  // Appends the lines, or cuts the log to its newer half with them when it has passed its bound;
  // false when the log could not be written.
  bool WriteLog(const std::string& lines);

  const std::string statusPath_;
  const std::string logPath_;
  const std::size_t logLimit_;

  std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable written_;
  KeeperStatus status_;
  KeeperLogRepeats repeats_;
  std::deque<std::string> lines_;          // log lines waiting for the writer
  std::size_t droppedLines_ = 0;           // lines lost: no room in the queue, or a failed write
  std::optional<std::string> statusText_;  // the newest status waiting for the writer
  std::string statusOnDisk_;               // the status file's text as last written
  bool stopping_ = false;

  // The writer's own.
  std::optional<std::size_t> logSize_;  // the log file's size as far as the writer knows
  std::optional<std::size_t> cutFailedAt_;  // the size at which cutting the log last failed

  std::thread writer_;  // last: it starts once everything above is in place
};

}  // namespace rvx
