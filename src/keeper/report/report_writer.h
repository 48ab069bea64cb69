// What the keeper writes for the person: the status file that the settings
// window shows (keeper/report/status_file.h) and the log, both in the data folder. A
// writer thread of its own does the writing, so a slow, full or held disk never
// holds up the watch; the log grows by appended lines, is cut to its newer half
// when it passes its bound, and a line that comes again and again in a row is
// written once, with its count.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <ctime>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "keeper/bounded_worker.h"
#include "keeper/report/watch_note.h"
#include "keeper/report/status_file.h"

namespace rvx {

// The log keeps about this many bytes: once past it, it is cut to its newer half.
inline constexpr std::size_t kKeeperLogLimit = 256 * 1024;

// The newest whole lines of the log that fit in size bytes.
std::string KeepNewestLines(std::string log, std::size_t size);

class ReportWriter {
 public:
  explicit ReportWriter(const std::string& dataFolder, std::size_t logLimit = kKeeperLogLimit);
  // Writes what still waits (for a moment at most) and ends the writer.
  ~ReportWriter();
  ReportWriter(const ReportWriter&) = delete;
  ReportWriter& operator=(const ReportWriter&) = delete;

  // The note's log line (keeper/report/log_line.h) and the status it leads to (keeper/report/status.h), written
  // when it changed.
  void Note(const WatchNote& note);
  // One log line.
  void Log(std::string_view what);
  // The language of the notices' words in the status file (English until told); a status
  // whose words change with it is written again.
  void SetLanguage(UiLanguage language);
  // The OBS connection's part of the status (KeeperStatus::obs, obsNotCarried), written when it
  // changed. Safe from any thread.
  void SetObs(std::string link, std::string notCarried);
  // The transcript's file name while one is written (its name without an extension), or why it
  // stopped (in the platform's words), for the status; each empty: none.
  void ShowTranscript(const std::string& fileName, const std::string& stopped);
  // The status as it stands, written when it changed.
  void WriteStatus();
  // The status "ended", written before this returns (for a few seconds at most).
  void Ended();

 private:
  // With the mutex held.
  std::string LocalTime(const char* format);
  void QueueLine(std::string_view what);
  void QueueRepeats();
  void QueueStatus();
  // What waits for the writer: a log line, or the word that the status changed (its newest
  // text waits in statusText_).
  struct Work {
    std::string line;
    bool status = false;
  };
  using Clock = std::chrono::steady_clock;

  // The writer thread: one round writes the lines that waited and the newest status.
  std::optional<std::chrono::milliseconds> Write(BoundedWorker<Work>::Round& round);
  // Appends the lines, or cuts the log to its newer half with them when it has passed its bound;
  // false when the log could not be written. `now`: the local time its own lines begin with.
  bool WriteLog(const std::string& lines, const std::string& now);

  const std::string statusPath_;
  const std::string logPath_;
  const std::size_t logLimit_;

  std::mutex mutex_;
  std::condition_variable written_;
  KeeperStatus status_;
  UiLanguage language_ = UiLanguage::English;
  std::string lastLine_;                   // the last line queued, without its time
  std::size_t repeats_ = 0;                // how often it came again since
  std::optional<std::string> statusText_;  // the newest status waiting for the writer
  std::string statusOnDisk_;               // the status file's text as last written
  std::string statusLeftAlone_;            // the last text not written: no regular file in its place
  std::time_t localSecond_ = -1;           // the second local_ is the local time of
  std::tm local_{};

  // The writer's own.
  std::size_t unwrittenLines_ = 0;          // lines lost to a failed write, not yet told
  bool retrying_ = false;                   // a status that could not be written waits until retryAt_
  Clock::time_point retryAt_{};
  std::optional<std::size_t> logSize_;  // the log file's size as far as the writer knows
  std::optional<std::size_t> cutFailedAt_;  // the size at which cutting the log last failed
  std::string lastStatusProblem_;           // what the log last said of the status file

  // Log lines past its bound are dropped, and their number told: a page that floods reports must
  // not grow the keeper.
  BoundedWorker<Work> writer_;  // last: it starts once everything above is in place
};

}  // namespace rvx
