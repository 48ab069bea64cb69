// When RVX reloads a caption page whose speech recognition has stopped. Pure:
// the page's recognition events and a clock go in, actions come out, so every
// rule is tested with a fake clock.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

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
  Loaded,         // a new document replaced the page (after a reload or a navigation)
};

struct PageEvent {
  PageEventKind kind;
  std::string error;  // the error code for Error, else empty
};

// What the keeper does about a page.
struct KeeperAction {
  enum class Kind {
    Reload,       // reload the page
    Report,       // tell of an error; nothing to do about it
    EndRenderer,  // end the page's renderer: a page whose main thread is stuck cannot be reloaded
  };
  Kind kind;
  std::string reason;  // why: "end", an error code, "crash", "hang", "quiet"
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
  std::chrono::milliseconds quietLimit{std::chrono::minutes(10)};
};

// Errors that a reload cannot mend: the microphone is missing, busy or refused, or the
// recognizer is not allowed. They are reported, never answered with a reload loop.
bool ErrorNeedsThePerson(const std::string& error);

// The rules for one page.
class KeeperRules {
 public:
  explicit KeeperRules(KeeperTimings timings = {}) : timings_(timings) {}

  // The actions an event calls for at once (a report, a reload for a crash, the end of a hung
  // renderer, whose crash then brings the reload).
  std::vector<KeeperAction> OnEvent(const PageEvent& event, KeeperClock::time_point now);
  // The reload that has fallen due by now, if any. Call it at NextDeadline() or later.
  std::optional<KeeperAction> OnTime(KeeperClock::time_point now);
  // When OnTime has something to do next, if ever.
  std::optional<KeeperClock::time_point> NextDeadline() const;
  // The keeper sent a reload: the page starts over.
  void Reloaded(KeeperClock::time_point now);

  // The wait after the grace before the next reload after a mendable error.
  std::chrono::milliseconds CurrentBackOff() const;

 private:
  KeeperTimings timings_;
  bool recognizing_ = false;        // a recognizer was started and not deliberately stopped
  bool stoppedOnPurpose_ = false;
  std::string lastError_;           // since the last start(); empty: none
  int failedReloads_ = 0;           // reloads after errors, since the last healthy run
  std::optional<KeeperClock::time_point> firstResult_;
  KeeperClock::time_point lastEvent_{};
  std::optional<KeeperAction> due_;
  KeeperClock::time_point dueAt_{};
};

}  // namespace rvx
