// When RVX reloads a caption page whose speech recognition has stopped, and
// when it tells the streamer that the captions stopped for good. Pure:
// the page's recognition events and a clock go in, actions come out, so every
// rule is tested with a fake clock.
#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "core/setting_defaults.h"
#include "keeper/keeper_notice.h"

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

// What the keeper does about a page.
struct KeeperAction {
  enum class Kind {
    Reload,       // reload the page; the rules count it as done
    Report,       // tell of an error a reload cannot mend: no reload comes for it
    EndRenderer,  // end the page's renderer: a page whose main thread is stuck cannot be reloaded
    Notice,       // tell the streamer: the captions stopped for good, or run again
    BringBack,    // load the caption page's own address again in its window, which shows another
                  // address or a page that did not load; the rules count it as done
  };
  Kind kind;
  ReloadReason reason{};  // for Reload, EndRenderer and BringBack
  std::string error{};    // for Report: the error code
  KeeperNotice notice{};  // for Notice
};

struct KeeperTimings {
  // How long a page has to call start() again by itself after an end.
  std::chrono::milliseconds restartGrace{3000};
  // The first and the largest extra wait before a reload after an error a reload can mend.
  std::chrono::milliseconds firstBackOff{1000};
  std::chrono::milliseconds largestBackOff{60000};
  // Results over this long set the back-off back to the first one.
  std::chrono::milliseconds healthyRun{60000};
  // No recognition event for this long while a recognizer runs: reload. Zero turns it off.
  std::chrono::milliseconds quietLimit{std::chrono::minutes(kDefaultKeepRunningQuietMinutes)};
  // This many renderer crashes within the window stop the captions for good.
  int crashesForNotice = 3;
  std::chrono::milliseconds crashWindow{std::chrono::minutes(5)};
  // A caption window that goes to another address this many times, with no result in between,
  // stops the captions for good (it is still brought back each time).
  int leavesForNotice = 3;
  // A page is asked this often whether it still answers, and counts as hung when it has not
  // answered for hangLimit.
  std::chrono::milliseconds pingEvery{10000};
  std::chrono::milliseconds hangLimit{20000};
};

// Errors that a reload cannot mend: the microphone is missing, busy or refused, or the
// recognizer is not allowed. They are reported, never answered with a reload loop.
bool ErrorNeedsThePerson(const std::string& error);

// How the browser ended: closed by the person (or by RVX), or by a crash or a signal.
enum class BrowserEnd { Closed, Crashed };
// The notice the browser's end calls for: a stop for a crash, nothing for a close.
std::optional<KeeperNotice> NoticeOfBrowserEnd(BrowserEnd end);

// The rules for one page.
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

  // The wait after the grace before the next reload after a mendable error.
  std::chrono::milliseconds CurrentBackOff() const;
  // The wait before the window is next brought back to the caption page.
  std::chrono::milliseconds CurrentBringBackWait() const;

 private:
  // A "stopped" notice for the cause, unless one for it stands already.
  std::optional<KeeperAction> Stopped(StopCause cause);
  // The reload for the reason, counted as sent: the page starts over.
  KeeperAction Reload(ReloadReason reason, KeeperClock::time_point now);
  // The window shows no caption page: it is brought back after the bring-back wait, or at the
  // time already set (an address that moves on, or an error page that Chromium reloads itself,
  // does not put it off).
  void BringBackLater(ReloadReason reason, KeeperClock::time_point now);
  KeeperAction BringBack(KeeperClock::time_point now);
  // Results: the caption page works again, and its next leave or failed load waits the first step.
  void ForgetBringingBack();

  KeeperTimings timings_;
  bool recognizing_ = false;        // a recognizer was started and not deliberately stopped
  bool stoppedOnPurpose_ = false;
  std::string lastError_;           // since the last start(); empty: none
  int failedReloads_ = 0;           // reloads after errors, since the last healthy run
  std::optional<KeeperClock::time_point> firstResult_;
  KeeperClock::time_point lastEvent_{};
  std::optional<ReloadReason> due_;  // a reload that falls due at dueAt_
  KeeperClock::time_point dueAt_{};
  bool endingRenderer_ = false;  // the renderer was ended for a hang: the next reload is for it
  // Notices: one per stop and cause, and one "running again" when results come after one.
  std::optional<StopCause> standing_;     // the cause of the "stopped" notice last given
  std::optional<StopCause> noticeDue_;    // an error a reload cannot mend, told after the grace
  KeeperClock::time_point noticeAt_{};
  bool resultSinceReload_ = false;
  bool lastReloadAtLargestWait_ = false;  // the last reload came after the largest back-off
  std::deque<KeeperClock::time_point> crashes_;  // within the crash window
  // Bringing the window back to the caption page: due at bringBackAt_; the bring-backs sent and
  // the leaves seen since the last result.
  std::optional<ReloadReason> bringBack_;
  KeeperClock::time_point bringBackAt_{};
  int bringBacks_ = 0;
  int leaves_ = 0;
};

}  // namespace rvx
