#include "keeper/run.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "keeper/devtools/inbox.h"
#include "keeper/devtools/pipe.h"
#include "keeper/obs/obs_captions.h"
#include "keeper/watch/recognised_text_fan_out.h"
#include "launch/keeper_launch.h"
#include "keeper/report/report_writer.h"
#include "keeper/report/notice_sender.h"
#include "keeper/report/note_routing.h"
#include "keeper/transcript/transcript_keeper.h"
#include "platform/file_io.h"
#include "platform/keeper_lock.h"
#include "platform/termination_request.h"
#include "platform/user_language.h"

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

KeeperSessionEnd RunKeeperSession(PipedProgram& browser, const KeeperTimings& timings,
                                  const std::string& captionPage,
                                  const KeeperSession::Notify& notify,
                                  const KeeperSession::HandedOver& handedOver,
                                  const std::function<void(std::string_view)>& log,
                                  const KeeperPipeLimits& limits, const RecognisedTextSink& text) {
  std::optional<KeeperSessionEnd> failed;
  // Outlives the pipe: the browser's end is told of once its exit status is known.
  KeeperSession session(
      timings, captionPage,
      [&](const std::string& json) {
        if (failed) return;
        switch (browser.Write(FrameDevToolsMessage(json), limits.write)) {
          case PipeWrite::Written: return;
          case PipeWrite::Closed: failed = KeeperSessionEnd::BrowserClosedItsInput; return;
          case PipeWrite::Stalled: failed = KeeperSessionEnd::BrowserStoppedReading; return;
        }
      },
      notify, handedOver, text);
  {
    DevToolsInbox inbox([&] { return browser.Read(); });
    // However the session ends, the reading thread is stopped before the inbox waits for it,
    // even when the browser still holds its end of the pipe.
    struct StopReading {
      PipedProgram& browser;
      ~StopReading() { browser.StopReading(); }
    } stopReading{browser};
    session.Begin();
    const KeeperClock::time_point answerBy = KeeperClock::now() + limits.firstAnswer;
    bool answered = false;
    while (!failed) {
      std::optional<KeeperClock::time_point> deadline = session.NextDeadline();
      if (!answered && (!deadline || *deadline > answerBy)) deadline = answerBy;
      const DevToolsInbox::Delivery delivery = inbox.Wait(deadline);
      if (delivery.dropped > 0 && log)
        log("page reports dropped in a flood: " + std::to_string(delivery.dropped));
      for (const auto& [sessionId, count] : delivery.textReportsDropped) {
        if (log)
          log("recognised text dropped in a flood: " + std::to_string(count) + " text report" +
              (count == 1 ? "" : "s") + " of the page, missing from its transcript");
      }
      answered = answered || !delivery.messages.empty();
      for (const std::string& message : delivery.messages) {
        session.OnMessage(message, KeeperClock::now());
        if (failed) break;
      }
      // Lost after every report that came: told once these are worked through.
      for (const std::string& sessionId : delivery.reportsLost) {
        if (failed) break;
        session.OnReportsLost(sessionId, KeeperClock::now());
      }
      for (const auto& [sessionId, count] : delivery.textReportsDropped) {
        if (failed) break;
        session.OnTextReportsLost(sessionId, count, KeeperClock::now());
      }
      if (!failed) session.OnTime(KeeperClock::now());
      if (delivery.ended) break;
      if (!answered && KeeperClock::now() >= answerBy)
        failed = KeeperSessionEnd::BrowserNeverAnswered;
    }
  }
  // A browser that quits closes both ends of its pipe: a write may find the end first.
  if (failed && *failed != KeeperSessionEnd::BrowserClosedItsInput) return *failed;
  if (browser.Wait(limits.exit)) {
    // Only a browser that has ended has an exit status; one left running unkept is not told of
    // as a crash.
    session.OnBrowserEnd(browser.EndedAbnormally() ? BrowserEnd::Crashed : BrowserEnd::Closed);
    return KeeperSessionEnd::BrowserEnded;
  }
  return failed.value_or(KeeperSessionEnd::BrowserClosedItsOutput);
}

int RunKeeper(const std::vector<std::string>& arguments) {
  const std::optional<KeeperLaunch> launch = ParseKeeperCommandLine(arguments);
  if (!launch) return 1;
  // Asked to end, the keeper says so in its log and status; the browser ends with its pipe, as
  // it does when the keeper is killed. Heard from now on, before any thread starts, so that no
  // other thread takes the request; the report is handed over once there is one, and outlives
  // RunKeeper for that thread.
  struct Ending {
    std::mutex inUse;
    std::shared_ptr<ReportWriter> report;
  };
  const auto ending = std::make_shared<Ending>();
  OnTerminationRequest([ending](std::string_view signal) {
    std::lock_guard lock(ending->inUse);
    if (!ending->report) return;
    ending->report->Log("keeper asked to end (" + std::string(signal) + "); the browser ends with it");
    ending->report->Ended();
  });

  try {
    std::unique_ptr<PipedProgram> browser = TakeOverPipedProgram(launch->browserHandOver);
    // Its starter found no keeper of the folder; one that took the lock since (two starts at
    // once) has the browser that took this start over, and watches it.
    bool locked = false;
    const std::string lockPath = launch->order.dataFolder + std::string(kKeeperLockFile);
    for (int attempt = 0; attempt < 40 && !(locked = TakeKeeperLock(lockPath)); ++attempt)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!locked) return 0;
    const auto shared = std::make_shared<ReportWriter>(launch->order.dataFolder);
    ReportWriter& report = *shared;
    {
      std::lock_guard lock(ending->inUse);
      ending->report = shared;
    }
    report.Log("browser started: " + launch->browser);
    report.WriteStatus();
    const UiLanguage language = UserUiLanguage();
    report.SetLanguage(language);
    // Ends before the report: the notification-area icon goes before the status says "ended".
    NoticeSender notices(MakeDesktopNotice, language);
    // The transcript, when asked for: begun with the browser, finished before the status ends.
    std::optional<TranscriptKeeper> transcripts;
    if (launch->order.transcript.on)
      transcripts.emplace(
          launch->order.transcript,
          [&](const TranscriptShown& shown) { report.ShowTranscript(shown.fileName, shown.stopped); },
          [&](std::string_view line) { report.Log(line); });
    auto note = [&](const WatchNote& note) {
      RouteNote(note, report, notices);
      if (transcripts) transcripts->OnNote(note);
    };
    // The captions for OBS end before the report: their last word is in the log.
    // They cannot start only when the system's sockets cannot: the captions run on without them.
    // A recording OBS starts gets a transcript of its own beside it, when there is a transcript.
    struct Recordings : RecordingTranscripts {
      TranscriptKeeper& transcripts;
      explicit Recordings(TranscriptKeeper& keeper) : transcripts(keeper) {}
      void BeginRecording(const RecordingPairPlace& place) override {
        transcripts.BeginRecording(place.folder, place.stem);
      }
      void EndRecording() override { transcripts.EndRecording(); }
    };
    std::optional<Recordings> recordings;
    if (transcripts) recordings.emplace(*transcripts);
    std::unique_ptr<ObsCaptions> obs;
    if (launch->order.obs.on) try {
        obs = std::make_unique<ObsCaptions>(
            ObsCaptionsSetup{.order = launch->order.obs,
                             .recordings = recordings ? &*recordings : nullptr,
                             .transcriptFolder = launch->order.transcript.folder},
            ObsCaptionsReport{[&](std::string_view line) { report.Log(line); },
                              [&](const std::string& link, const std::string& notCarried) {
                                report.SetObs(link, notCarried);
                              }});
      } catch (const std::exception& error) {
        report.Log(std::string("OBS: ") + error.what());
        report.SetObs("failed", "");
      }
    const KeeperSessionEnd end =
        RunKeeperSession(*browser, KeeperTimingsOf(*launch), launch->order.captionPage, note,
                         [&] { return TakeHandOff(launch->order.dataFolder); },
                         [&](std::string_view line) { report.Log(line); }, {},
                         FanOut({transcripts ? transcripts->Sink() : RecognisedTextSink{},
                                 obs ? obs->Sink() : RecognisedTextSink{}}));
    obs.reset();
    if (transcripts) transcripts->Finish();
    report.Log(KeeperSessionEndText(end));
    report.Ended();
    return 0;
  } catch (const std::exception& error) {
    // Nobody waits for the keeper's word: the window's status line and the log tell of it.
    ReportWriter report(launch->order.dataFolder);
    report.Log(std::string("keeper failed: ") + error.what());
    report.Ended();
    return 1;
  }
}

}  // namespace rvx
