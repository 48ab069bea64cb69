// When RVX reloads a caption page whose speech recognition has stopped, when a
// page counts as hung, and when it tells the streamer that the captions stopped
// for good (which errors a reload cannot mend, how many crashes, the browser's
// end). Every keeper decision is made here; the watch carries them out and the
// report only words them. Pure: the page's recognition events and a clock go in,
// actions come out, so every rule is tested with a fake clock.
#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/setting_defaults.h"
#include "keeper/report/captions_notice.h"

namespace rvx {

using KeeperClock = std::chrono::steady_clock;

// What the page's recognizer did, as the observer in the page reports it.
enum class PageEventKind {
  StartCalled,    // the page called start()
  StopCalled,     // the page called stop() or abort(): a deliberate stop
  Started,        // the recognizer's "start" or "audiostart" event
  Result,         // a "result" event
  Error,          // an "error" event; its code is in PageEvent::error
  Ended,          // an "end" event
  Crashed,        // the page's renderer crashed
  Hung,           // the page stopped answering
  Loaded,         // a new document at the caption page's address replaced the page (after a
                  // reload or a navigation)
  LoadFailed,     // the caption page did not load: the browser's error page, or the server's
                  // (an HTTP error status); the reason in PageEvent::error, when known:
                  // "ERR_NAME_NOT_RESOLVED", "HTTP 404"
  Left,           // the window shows another address than the caption page's (the page's own
                  // redirect, a click): that address, without its query, in PageEvent::error
  ReportsLost,    // some of the page's reports were lost in a flood: an end may be among them
  Hidden,         // the page's document turned hidden: its window is minimised (or covered)
  Visible,        // the page's document is visible again
};

struct PageEvent {
  // Left out, the event is a page load: the one event that tells nothing by itself.
  PageEvent(PageEventKind kind = PageEventKind::Loaded, std::string error = {})
      : kind(kind), error(std::move(error)) {}

  PageEventKind kind;
  std::string error;  // the error code for Error, the reason for LoadFailed, the address for Left
};

// Why the keeper reloads a page, or ends its renderer.
struct ReloadReason {
  enum class Kind {
    Ended,  // recognition ended and the page did not start it again
    Error,  // recognition ended after an error a reload can mend; its code is in `error`
    Crash,  // the page's renderer crashed
    Hang,   // the page stopped answering (its renderer was ended, and the reload follows)
    Quiet,  // no recognition event for the quiet limit while a recognizer ran
    Left,       // the window went to another address: the caption page is loaded again
    NotLoaded,  // the caption page did not load: it is loaded again; the reason in `error`
  };
  ReloadReason(Kind kind = Kind::Ended, std::string error = {}) : kind(kind), error(std::move(error)) {}

  Kind kind;
  std::string error;  // the error code with Error, the reason with NotLoaded, else empty

  bool operator==(const ReloadReason&) const = default;
};

// The reason as the log and the status file name it: "end", the error code, "crash", "hang",
// "quiet", "left-caption-page", the reason the page did not load ("ERR_NAME_NOT_RESOLVED").
std::string ReloadReasonName(const ReloadReason& reason);

// The names of the reasons the keeper gives itself, which the window puts in its own words. A
// reload for an error, or for a page that did not load, is named by the code the browser gave
// ("network", "ERR_NAME_NOT_RESOLVED", "HTTP 404"), or "not-loaded" when it gave none.
struct OwnReloadReason {
  ReloadReason::Kind kind;
  std::string_view name;
};
inline constexpr OwnReloadReason kOwnReloadReasons[] = {
    {ReloadReason::Kind::Ended, "end"},
    {ReloadReason::Kind::Crash, "crash"},
    {ReloadReason::Kind::Hang, "hang"},
    {ReloadReason::Kind::Quiet, "quiet"},
    {ReloadReason::Kind::Left, "left-caption-page"},
    {ReloadReason::Kind::NotLoaded, "not-loaded"},
};

// What the keeper does about a page.
struct KeeperAction {
  enum class Kind {
    Reload,       // reload the page; the rules count it as done
    Report,       // tell of an error a reload cannot mend: no reload comes for it
    EndRenderer,  // end the page's renderer: a page whose main thread is stuck cannot be reloaded
    Notice,       // tell the streamer: the captions stopped for good, or run again
    // Close the page's window and open the caption page again in a new one of the same size and
    // place: the renderer of a hung page did not end (the browser refuses to end it while a
    // reload is pending). The rules count it as a reload done.
    ReplaceWindow,
    BringBack,    // load the caption page's own address again in its window, which shows another
                  // address or a page that did not load; the rules count it as done
  };
  Kind kind;
  ReloadReason reason{};  // for Reload, EndRenderer, ReplaceWindow and BringBack
  std::string error{};    // for Report: the error code
  CaptionsNotice notice{};  // for Notice
};

// This many renderer crashes within the crash window stop the captions for good. Written once:
// the rules count with them and the notice's sentence says them.
inline constexpr int kCrashesForNotice = 3;
inline constexpr std::chrono::minutes kCrashWindow{5};

struct KeeperTimings {
  // How long a page has to call start() again by itself after an end.
  std::chrono::milliseconds restartGrace{3000};
  // The first and the largest extra wait before a reload after an error a reload can mend.
  std::chrono::milliseconds firstBackOff{1000};
  std::chrono::milliseconds largestBackOff{60000};
  // Results spanning this long set the back-off back to its first step (see KeeperRules).
  std::chrono::milliseconds healthyRun{60000};
  // No recognition event for this long while a recognizer runs: reload. Zero turns it off.
  std::chrono::milliseconds quietLimit{std::chrono::minutes(kDefaultKeepRunningQuietMinutes)};
  // This many renderer crashes within the window stop the captions for good.
  int crashesForNotice = kCrashesForNotice;
  std::chrono::milliseconds crashWindow{kCrashWindow};
  // A caption window that goes to another address this many times, with no result in between,
  // stops the captions for good (it is still brought back each time).
  int leavesForNotice = 3;
  // A page is asked this often whether it still answers, and counts as hung when it has not
  // answered for hangLimit.
  std::chrono::milliseconds pingEvery{10000};
  std::chrono::milliseconds hangLimit{20000};
  // A hung page whose renderer has not ended this long after RVX asked has its window replaced.
  std::chrono::milliseconds rendererEndLimit{5000};
  // A page hidden this long is told: a hidden window is not drawn, so a stream that captures it
  // shows a still picture. Recognition runs on, so nothing is reloaded for it.
  std::chrono::milliseconds hiddenNotice{2000};
  // Whether the browser keeps a covered window drawing (started with kKeepDrawingSwitches): a
  // hidden page then means a minimised window; otherwise the window may just be covered.
  bool coveredWindowDraws = true;
  // Whether the keeper starts a page over ("KeepRunning"). Without it the page is only watched
  // (for its transcript, for OBS): the rules call for no reload, renderer's end, window or notice
  // and ask the page nothing; an error that needs the person is still told in the status.
  bool startsPagesOver = true;
};

// An error code that a reload cannot mend, and the cause the captions stop for when the page
// does not mend it itself.
struct ErrorForThePerson {
  std::string_view code;
  StopCause cause;
};

// Every error that a reload cannot mend: the microphone is missing, busy or refused, the
// recognizer is not allowed, or the service refuses the request. They are reported, never
// answered with a reload loop.
std::span<const ErrorForThePerson> ErrorsForThePerson();

// Whether the error is one of ErrorsForThePerson.
bool ErrorNeedsThePerson(const std::string& error);

// The cause an error of ErrorsForThePerson stops the captions for; any other error stops them
// for none of these, and is told as SpeechRefused.
StopCause StopCauseOfError(std::string_view error);

// Silence: the recognizer heard no speech for some seconds ("no-speech"). A streamer's quiet
// minute is no failing service: a page that does not start again after it is reloaded after the
// grace, as after a plain end, with no step of the back-off and no count toward the notice.
bool ErrorIsSilence(const std::string& error);

// How the browser ended: closed by the person (or by RVX), or by a crash or a signal.
enum class BrowserEnd { Closed, Crashed };
// The notice the browser's end calls for: a stop for a crash, nothing for a close.
std::optional<CaptionsNotice> NoticeOfBrowserEnd(BrowserEnd end);

// The rules for one page.
//
// The back-off: each reload after an error a reload can mend waits the grace and a step that
// doubles from firstBackOff up to largestBackOff. A minute of results (healthyRun) sets it back
// to the first step. That minute is the span from the first result after the last reload for
// an error to the latest result; it runs across the page's own restarts of its recognition
// (caption pages end and restart it every few tens of seconds, after a plain end or an error
// they get over by themselves), across a new document and across reloads for anything but an
// error, and a gap without results (a long pause in speech) does not break it. Only a reload
// for an error (a step of the back-off) starts it over: recognition that fails again within the
// minute keeps the back-off where it is.
class KeeperRules {
 public:
  explicit KeeperRules(KeeperTimings timings = {}) : timings_(timings) {}

  // The actions an event calls for at once (a report, a reload for a crash, the end of a hung
  // renderer, whose crash then brings the reload, a notice). A reload returned counts as sent.
  std::vector<KeeperAction> OnEvent(const PageEvent& event, KeeperClock::time_point now);
  // The reload or the notice that has fallen due by now, if any. Call it at NextDeadline() or
  // later, again while it returns something.
  std::optional<KeeperAction> OnTime(KeeperClock::time_point now);
  // When OnTime has something to do next, if ever.
  std::optional<KeeperClock::time_point> NextDeadline() const;
  // When the reload or the notice of OnTime falls due, the window's replacement aside.
  std::optional<KeeperClock::time_point> ReloadOrNoticeDeadline() const;

  // Whether the page still answers, while its window shows the caption page: it is asked every
  // pingEvery, and is hung once a question has gone unanswered for hangLimit. Every action that
  // starts the page over (a reload, the end of its renderer, a new window, a bring-back) and its
  // return to the caption page give it the whole hang limit again; only a question left
  // unanswered when a reload is sent stands, so that a page already stuck then is told as hung
  // no later than without the reload.
  enum class AnswerDue {
    Nothing,
    Ask,   // ask the page now whether it answers; Answered takes its answer
    Hung,  // the page has not answered: it is hung (an OnEvent of PageEventKind::Hung follows)
  };
  // The page's window is attached: its first question comes pingEvery from now.
  void BeginAsking(KeeperClock::time_point now);
  // What has fallen due by now.
  AnswerDue CheckAnswer(KeeperClock::time_point now);
  // The page answered a question.
  void Answered() { asked_.reset(); }
  // When CheckAnswer has something to do next, if ever.
  std::optional<KeeperClock::time_point> NextAnswerDeadline() const;

  // The wait after the grace before the next reload after a mendable error.
  std::chrono::milliseconds CurrentBackOff() const;
  // The wait before the window is next brought back to the caption page.
  std::chrono::milliseconds CurrentBringBackWait() const;

 private:
  // A "stopped" notice for the cause, unless one for it stands already.
  std::optional<KeeperAction> Stopped(StopCause cause);
  // The recognizer ended: a reload falls due after the grace (and the back-off after an error)
  // unless the page starts it again, or left it on purpose or for a person. Whether one is due.
  bool EndRecognition(KeeperClock::time_point now);
  // A report after a loss shows a recognizer running: the end taken for lost is not mended.
  void ForgetLostEnd();
  // The reload for the reason, counted as sent: the page starts over.
  KeeperAction Reload(ReloadReason reason, KeeperClock::time_point now);
  // The window's replacement for a hung page whose renderer did not end, counted as a reload.
  KeeperAction ReplaceWindow(KeeperClock::time_point now);
  // When the recognizer's watch (a reload, a notice, the quiet limit, the window's replacement)
  // has something to do next.
  std::optional<KeeperClock::time_point> RecognitionDeadline() const;
  // When a hidden page is to be told of, unless it has been.
  std::optional<KeeperClock::time_point> HiddenDeadline() const;
  // The window shows no caption page: it is brought back after the bring-back wait, or at the
  // time already set (an address that moves on, or an error page that Chromium reloads itself,
  // does not put it off).
  void BringBackLater(ReloadReason reason, KeeperClock::time_point now);
  KeeperAction BringBack(KeeperClock::time_point now);
  // Results: the caption page works again, and its next leave or failed load waits the first step.
  void ForgetBringingBack();
  // The page starts over: its next question comes pingEvery from now, none is outstanding.
  void AskAgainLater(KeeperClock::time_point now);

  KeeperTimings timings_;
  bool recognizing_ = false;        // a recognizer was started and not deliberately stopped
  bool stoppedOnPurpose_ = false;
  std::string lastError_;           // since the last start(); empty: none
  int failedReloads_ = 0;           // reloads after errors, since the last healthy run
  // The first result since the last reload for an error: the start of the healthy run.
  std::optional<KeeperClock::time_point> healthySince_;
  bool dueForLostReports_ = false;  // due_ stands for an end that may have been lost
  KeeperClock::time_point lastEvent_{};
  std::optional<ReloadReason> due_;  // a reload that falls due at dueAt_
  KeeperClock::time_point dueAt_{};
  bool endingRenderer_ = false;  // the renderer was ended for a hang: the next reload is for it
  // The renderer of a hung page was asked to end: by then it has ended, or its window is replaced.
  std::optional<KeeperClock::time_point> windowReplacementAt_;
  // Notices: one per stop and cause, and one "running again" when results come after one.
  std::optional<StopCause> standing_;     // the cause of the "stopped" notice last given
  std::optional<StopCause> noticeDue_;    // an error a reload cannot mend, told after the grace
  KeeperClock::time_point noticeAt_{};
  bool resultSinceReload_ = false;
  bool lastReloadAtLargestWait_ = false;  // the last reload came after the largest back-off
  std::deque<KeeperClock::time_point> crashes_;  // within the crash window
  std::optional<KeeperClock::time_point> hiddenSince_;  // the page is hidden since then
  bool hiddenTold_ = false;  // its hiding was considered for a notice
  // Bringing the window back to the caption page: due at bringBackAt_; the bring-backs sent and
  // the leaves seen since the last result.
  std::optional<ReloadReason> bringBack_;
  KeeperClock::time_point bringBackAt_{};
  int bringBacks_ = 0;
  int leaves_ = 0;
  // Whether the page still answers: only a window at the caption page is asked.
  bool atCaptionPage_ = true;
  std::optional<KeeperClock::time_point> asked_;  // the question not answered yet
  KeeperClock::time_point nextQuestion_{};
};

}  // namespace rvx
