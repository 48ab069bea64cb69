#include "keeper/report/report_writer.h"

#include <algorithm>
#include <ctime>
#include <exception>
#include <utility>

#include "keeper/report/log_line.h"
#include "keeper/report/status.h"
#include "platform/file_io.h"

namespace rvx {
namespace {

// Lines waiting for the writer beyond this are dropped, and their number told: a page that
// floods reports must not grow the keeper.
constexpr std::size_t kQueuedLinesLimit = 2000;
// A status file that could not be replaced (a reader holds it on Windows) is tried again this often.
constexpr std::chrono::milliseconds kStatusRetry{100};
// A log that could not be written is tried again this often (or with the next line), to tell
// what it lost.
constexpr std::chrono::seconds kLogRetry{1};
// How long Ended and the end of the writer wait for the disk.
constexpr std::chrono::seconds kFinalWriteBound{3};

}  // namespace

std::string KeepNewestLines(std::string log, std::size_t size) {
  if (log.size() <= size) return log;
  // Cut at a line's start, so the log never begins mid-line.
  const size_t nextLine = log.find('\n', log.size() - size - 1);
  log.erase(0, nextLine == std::string::npos ? log.size() : nextLine + 1);
  return log;
}

std::string ReportWriter::LocalTime(const char* format) {
  // Worked out once a second: a page's flood of reports asks for it thousands of times a second,
  // and each working-out reads the time zone anew. With the mutex held only, so the one static
  // result of std::localtime is never shared.
  const std::time_t now = std::time(nullptr);
  if (now != localSecond_) {
    const std::tm* local = std::localtime(&now);
    if (!local) return {};
    local_ = *local;
    localSecond_ = now;
  }
  char text[32] = "";
  std::strftime(text, sizeof text, format, &local_);
  return text;
}

ReportWriter::ReportWriter(const std::string& dataFolder, std::size_t logLimit)
    : statusPath_(dataFolder + std::string(kKeeperStatusFile)),
      logPath_(dataFolder + std::string(kKeeperLogFile)),
      logLimit_(logLimit),
      // The word of a new status weighs nothing: it always gets through.
      writer_({.bound = kQueuedLinesLimit,
               .policy = DropPolicy::Newest,
               .weight = [](const Work& work) -> std::size_t { return work.status ? 0 : 1; }},
              [this](BoundedWorker<Work>::Round& round) { return Write(round); }, kFinalWriteBound) {}

ReportWriter::~ReportWriter() {
  {
    std::lock_guard lock(mutex_);
    QueueRepeats();
  }
  writer_.End();
}

void ReportWriter::Note(const WatchNote& note) {
  std::lock_guard lock(mutex_);
  const KeeperStatus before = status_;
  ApplyKeeperNote(status_, note, LocalTime("%H:%M"));
  if (const std::optional<std::string> line = KeeperLogLine(note)) QueueLine(*line);
  // Most notes leave the status as it was (a flood of page reports does): its text is made
  // only for a change.
  if (status_ != before) QueueStatus();
}

void ReportWriter::Log(std::string_view what) {
  std::lock_guard lock(mutex_);
  QueueLine(what);
}

void ReportWriter::SetLanguage(UiLanguage language) {
  std::lock_guard lock(mutex_);
  language_ = language;
  // A status written already says its notice in the new language.
  if (statusText_ || !statusOnDisk_.empty()) QueueStatus();
}

void ReportWriter::SetObs(std::string link, std::string notCarried) {
  std::lock_guard lock(mutex_);
  status_.obs = std::move(link);
  status_.obsNotCarried = std::move(notCarried);
  QueueStatus();
}

void ReportWriter::ShowTranscript(const std::string& fileName, const std::string& stopped) {
  std::lock_guard lock(mutex_);
  status_.transcript = stopped.empty() ? fileName : "";
  status_.transcriptStopped = stopped;
  QueueStatus();
}

void ReportWriter::WriteStatus() {
  std::lock_guard lock(mutex_);
  QueueStatus();
}

void ReportWriter::Ended() {
  std::unique_lock lock(mutex_);
  QueueRepeats();
  status_.state = KeeperStatus::State::Ended;
  QueueStatus();
  const std::string text = FormatKeeperStatus(status_, language_);
  written_.wait_for(lock, kFinalWriteBound, [&] { return statusOnDisk_ == text || statusLeftAlone_ == text; });
}

void ReportWriter::QueueLine(std::string_view what) {
  // A page that floods one report is told once, with the count, when something else comes.
  if (what == lastLine_) {
    ++repeats_;
    return;
  }
  QueueRepeats();
  lastLine_ = what;
  writer_.Post({LocalTime("%Y-%m-%d %H:%M:%S ") + std::string(what) + "\n"});
}

void ReportWriter::QueueRepeats() {
  if (repeats_ == 0) return;
  const std::size_t repeats = repeats_;
  repeats_ = 0;
  QueueLine("(the line before came " + std::to_string(repeats) + " more time" + (repeats == 1 ? "" : "s") +
            " in a row)");
}

void ReportWriter::QueueStatus() {
  std::string text = FormatKeeperStatus(status_, language_);
  // The file is written only when its text changes.
  if (text == (statusText_ ? *statusText_ : statusOnDisk_)) return;
  // One word to the writer while a status waits: it takes the newest text.
  const bool told = statusText_.has_value();
  statusText_ = std::move(text);
  if (!told) writer_.Post({{}, true});
}

std::optional<std::chrono::milliseconds> ReportWriter::Write(BoundedWorker<Work>::Round& round) {
  std::unique_lock lock(mutex_);
  if (retrying_ && Clock::now() >= retryAt_) retrying_ = false;

  std::string lines;
  const std::size_t dropped = round.dropped + std::exchange(unwrittenLines_, 0);
  if (dropped > 0)
    lines = LocalTime("%Y-%m-%d %H:%M:%S ") + std::to_string(dropped) +
            " log lines were lost: too many at once, or the log could not be written\n";
  for (const Work& work : round.items) lines += work.line;
  const std::optional<std::string> status = retrying_ ? std::nullopt : statusText_;
  const std::string now = LocalTime("%Y-%m-%d %H:%M:%S ");
  lock.unlock();

  // The status first, so that what became of it reaches the log in the same round.
  bool statusWritten = false;
  bool statusLeftAlone = false;
  if (status) {
    std::string problem;
    try {
      if (ReplaceOwnFile(statusPath_, *status) == OwnFileWrite::LinkReplaced)
        problem = std::string(kKeeperStatusFile) + " was a link to another file: the keeper put a file of its " +
                  "own in its place and wrote nothing through the link";
      statusWritten = true;
    } catch (const NotARegularFile& error) {
      // A folder or named pipe in its place stays: told once, tried again with the next change.
      statusLeftAlone = true;
      problem = std::string("status not written: ") + error.what();
    } catch (const std::exception&) {
      // Nowhere to tell of it: the next change or the retry writes it.
    }
    if (!problem.empty() && problem != lastStatusProblem_)
      lines += now + problem + "\n";
    if (statusWritten || !problem.empty()) lastStatusProblem_ = problem;
  }

  const std::size_t count = static_cast<std::size_t>(std::count(lines.begin(), lines.end(), '\n'));
  const bool logWritten = lines.empty() || WriteLog(lines, now);

  lock.lock();
  if (!logWritten) unwrittenLines_ += dropped + count - (dropped > 0 ? 1 : 0);
  if (status) {
    if (statusWritten || statusLeftAlone) {
      (statusWritten ? statusOnDisk_ : statusLeftAlone_) = *status;
      if (statusText_ == status) statusText_.reset();
      written_.notify_all();
    } else {
      retrying_ = true;
      retryAt_ = Clock::now() + kStatusRetry;
    }
  }
  if (round.last) return std::nullopt;
  // A status that came while this one was written: at once.
  if (statusText_ && !retrying_) return std::chrono::milliseconds(0);
  std::optional<std::chrono::milliseconds> again;
  if (retrying_)
    again = std::chrono::ceil<std::chrono::milliseconds>(std::max(retryAt_ - Clock::now(), Clock::duration(0)));
  // Lines lost to the log are told once it can be written again: the next line or a retry finds
  // out, never a round after round that would hold a processor while the log is unwritable.
  if (unwrittenLines_ > 0) again = std::min(again.value_or(kLogRetry), std::chrono::milliseconds(kLogRetry));
  return again;
}

bool ReportWriter::WriteLog(const std::string& lines, const std::string& now) {
  // The log is a file of the keeper's own (platform/file_io.h): a link in its place is replaced,
  // never written through, and a named pipe or folder is left alone, its lines lost.
  const auto toldOfLink = [&](OwnFileWrite write) {
    if (write != OwnFileWrite::LinkReplaced) return;
    const std::string line = now + std::string(kKeeperLogFile) +
                             " was a link to another file: the keeper put a file of its own in its place "
                             "and wrote nothing through the link\n";
    try {
      AppendToOwnFile(logPath_, line);
      *logSize_ += line.size();
    } catch (const std::exception&) {
      // The lines are in; only the word about the link is lost.
    }
  };
  try {
    if (!logSize_) {
      try {
        logSize_ = ReadOwnFileIfExists(logPath_).value_or("").size();
      } catch (const std::exception&) {
        logSize_ = 0;  // none to keep: a link is replaced at the first write
      }
    }
    // Past the bound the log is cut to its newer half; when that fails (a reader holds the file on
    // Windows) it is tried again only after another quarter of the bound, and lines are appended.
    if (*logSize_ + lines.size() > logLimit_ && (!cutFailedAt_ || *logSize_ >= *cutFailedAt_ + logLimit_ / 4)) {
      try {
        std::string log = ReadOwnFileIfExists(logPath_).value_or("") + lines;
        log = KeepNewestLines(std::move(log), logLimit_ / 2);
        const OwnFileWrite write = ReplaceOwnFile(logPath_, log);
        logSize_ = log.size();
        cutFailedAt_.reset();
        toldOfLink(write);
        return true;
      } catch (const std::exception&) {
        cutFailedAt_ = *logSize_;
      }
    }
    const OwnFileWrite write = AppendToOwnFile(logPath_, lines);
    *logSize_ = write == OwnFileWrite::LinkReplaced ? lines.size() : *logSize_ + lines.size();
    toldOfLink(write);
    return true;
  } catch (const std::exception&) {
    logSize_.reset();
    return false;
  }
}

}  // namespace rvx
