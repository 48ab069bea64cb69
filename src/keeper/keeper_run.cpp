#include "keeper/keeper_run.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "keeper/devtools_inbox.h"
#include "keeper/devtools_pipe.h"
#include "keeper/keeper_status.h"
#include "platform/file_io.h"
#include "platform/keeper_lock.h"
#include "platform/termination_request.h"

namespace rvx {

std::string_view KeeperSessionEndText(KeeperSessionEnd end) {
  switch (end) {
    case KeeperSessionEnd::BrowserEnded: return "browser ended";
    case KeeperSessionEnd::BrowserClosedItsOutput:
      return "browser closed its end of the pipe to the keeper and runs on; the keeper ends, "
             "the captions are no longer kept";
    case KeeperSessionEnd::BrowserClosedItsInput:
      return "browser no longer reads its pipe (closed) and runs on; the keeper ends, the "
             "captions are no longer kept";
    case KeeperSessionEnd::BrowserStoppedReading:
      return "browser stopped reading its pipe (a write waited too long); the keeper ends, the "
             "captions are no longer kept";
    case KeeperSessionEnd::BrowserNeverAnswered:
      return "browser never answered on its pipe; the keeper ends, the captions are not kept";
  }
  return "browser ended";
}

KeeperSessionEnd RunKeeperSession(PipedProgram& browser, const KeeperSessionTimings& timings,
                                  const KeeperSession::Notify& notify,
                                  const std::function<void(std::string_view)>& log,
                                  const KeeperPipeLimits& limits) {
  std::optional<KeeperSessionEnd> failed;
  {
    DevToolsInbox inbox([&] { return browser.Read(); });
    // However the session ends, the reading thread is stopped before the inbox waits for it,
    // even when the browser still holds its end of the pipe.
    struct StopReading {
      PipedProgram& browser;
      ~StopReading() { browser.StopReading(); }
    } stopReading{browser};
    KeeperSession session(
        timings,
        [&](const std::string& json) {
          if (failed) return;
          switch (browser.Write(FrameDevToolsMessage(json), limits.write)) {
            case PipeWrite::Written: return;
            case PipeWrite::Closed: failed = KeeperSessionEnd::BrowserClosedItsInput; return;
            case PipeWrite::Stalled: failed = KeeperSessionEnd::BrowserStoppedReading; return;
          }
        },
        notify);
    session.Begin();
    const KeeperClock::time_point answerBy = KeeperClock::now() + limits.firstAnswer;
    bool answered = false;
    while (!failed) {
      std::optional<KeeperClock::time_point> deadline = session.NextDeadline();
      if (!answered && (!deadline || *deadline > answerBy)) deadline = answerBy;
      const DevToolsInbox::Delivery delivery = inbox.Wait(deadline);
      if (delivery.dropped > 0 && log)
        log("page reports dropped in a flood: " + std::to_string(delivery.dropped));
      answered = answered || !delivery.messages.empty();
      for (const std::string& message : delivery.messages) {
        session.OnMessage(message, KeeperClock::now());
        if (failed) break;
      }
      if (!failed) session.OnTime(KeeperClock::now());
      if (delivery.ended) break;
      if (!answered && KeeperClock::now() >= answerBy)
        failed = KeeperSessionEnd::BrowserNeverAnswered;
    }
  }
  // A browser that quits closes both ends of its pipe: a write may find the end first.
  if (failed && *failed != KeeperSessionEnd::BrowserClosedItsInput) return *failed;
  if (browser.Wait(limits.exit)) return KeeperSessionEnd::BrowserEnded;
  return failed.value_or(KeeperSessionEnd::BrowserClosedItsOutput);
}

namespace {

// The local time as the log and the status show it.
std::string LocalTime(const char* format) {
  const std::time_t now = std::time(nullptr);
  char text[32] = "";
  // The keeper's one thread that writes is the only caller.
  if (const std::tm* local = std::localtime(&now)) std::strftime(text, sizeof text, format, local);
  return text;
}

// The status file and the log in the data folder. A failure to write them must not stop the
// captions, so it is left at that.
class KeeperReport {
 public:
  explicit KeeperReport(const std::string& dataFolder)
      : statusPath_(dataFolder + std::string(kKeeperStatusFile)),
        logPath_(dataFolder + std::string(kKeeperLogFile)) {
    try {
      log_ = ReadFileIfExists(logPath_).value_or("");
    } catch (const std::exception&) {
    }
  }

  void Note(const KeeperNote& note) {
    ApplyKeeperNote(status_, note, LocalTime("%H:%M"));
    Log(KeeperNoteText(note));
    // Most events leave the status as it was; the file is written only when it changes.
    WriteStatus();
  }

  void Log(std::string_view what) {
    if (what == "page: result") return;
    log_ = AppendKeeperLog(std::move(log_), LocalTime("%Y-%m-%d %H:%M:%S"), what);
    Write(logPath_, log_);
  }

  void Ended() {
    status_.state = KeeperStatus::State::Ended;
    WriteStatus();
  }

  void WriteStatus() {
    std::string text = FormatKeeperStatus(status_);
    if (text == written_) return;
    Write(statusPath_, text);
    written_ = std::move(text);
  }

 private:
  static void Write(const std::string& path, std::string_view bytes) {
    // On Windows a reader that has the file open for a moment (the settings window, once a
    // second) makes the replacement fail; it is tried again a little later.
    for (int attempt = 0; attempt < 50; ++attempt) {
      try {
        ReplaceFileAtomically(path, bytes);
        return;
      } catch (const std::exception&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    }
  }

  std::string statusPath_;
  std::string logPath_;
  std::string log_;
  KeeperStatus status_;
  std::string written_;  // the status file's text as last written
};

// The browser's arguments with the pipe's switch, before a "--" that ends the switches.
std::vector<std::string> WithPipeSwitch(std::vector<std::string> arguments) {
  auto end = arguments.begin();
  while (end != arguments.end() && *end != "--") ++end;
  arguments.insert(end, "--remote-debugging-pipe");
  return arguments;
}

}  // namespace

int RunKeeper(const std::vector<std::string>& arguments) {
  SetAsideKeeperReportChannel();
  if (arguments.size() < 4) {
    ReportToKeeperStarter("The caption keeper was started without a browser");
    return 1;
  }
  const std::string& dataFolder = arguments[0];
  int quietMinutes = 10;
  std::from_chars(arguments[1].data(), arguments[1].data() + arguments[1].size(), quietMinutes);
  const std::string& workingFolder = arguments[2];
  const std::string& program = arguments[3];
  const std::vector<std::string> browserArguments(arguments.begin() + 4, arguments.end());

  try {
    // A keeper whose browser is closing lets go as soon as its pipe ends.
    bool locked = false;
    const std::string lockPath = dataFolder + std::string(kKeeperLockFile);
    for (int attempt = 0; attempt < 40 && !(locked = TakeKeeperLock(lockPath)); ++attempt)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!locked) {
      MakeProgramStarter()->Start(program, browserArguments, workingFolder);
      ReportToKeeperStarter("");
      return 0;
    }
    // The report is written from the watching thread and from the one that hears a request to
    // end, one at a time; that thread lives to the process's end, and shares the report.
    struct SharedReport {
      explicit SharedReport(const std::string& dataFolder) : report(dataFolder) {}
      KeeperReport report;
      std::mutex inUse;
    };
    const auto shared = std::make_shared<SharedReport>(dataFolder);
    KeeperReport& report = shared->report;
    // Asked to end, the keeper says so; the browser ends with its pipe, as it does when the
    // keeper is killed.
    OnTerminationRequest([shared](std::string_view signal) {
      std::lock_guard lock(shared->inUse);
      shared->report.Log("keeper asked to end (" + std::string(signal) +
                         "); the browser ends with it");
      shared->report.Ended();
    });
    std::unique_ptr<PipedProgram> browser =
        StartPipedProgram(program, WithPipeSwitch(browserArguments), workingFolder);
    ReportToKeeperStarter("");
    {
      std::lock_guard lock(shared->inUse);
      report.Log("browser started: " + program);
      report.WriteStatus();
    }
    KeeperSessionTimings timings;
    timings.rules.quietLimit = std::chrono::minutes(std::max(0, quietMinutes));
    const KeeperSessionEnd end = RunKeeperSession(
        *browser, timings,
        [&](const KeeperNote& note) {
          std::lock_guard lock(shared->inUse);
          report.Note(note);
        },
        [&](std::string_view line) {
          std::lock_guard lock(shared->inUse);
          report.Log(line);
        });
    std::lock_guard lock(shared->inUse);
    report.Log(KeeperSessionEndText(end));
    report.Ended();
    return 0;
  } catch (const std::exception& error) {
    ReportToKeeperStarter(error.what());
    return 1;
  }
}

}  // namespace rvx
