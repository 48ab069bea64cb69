#include "keeper/keeper_rules.h"

#include <algorithm>

namespace rvx {

bool ErrorNeedsThePerson(const std::string& error) {
  // A language the service does not know and a grammar it rejects fail the same way after
  // every reload, like a refused microphone.
  for (const char* code : {"not-allowed", "audio-capture", "service-not-allowed",
                           "language-not-supported", "bad-grammar"})
    if (error == code) return true;
  return false;
}

std::chrono::milliseconds KeeperRules::CurrentBackOff() const {
  if (lastError_.empty()) return std::chrono::milliseconds::zero();
  std::chrono::milliseconds wait = timings_.firstBackOff;
  for (int i = 0; i < failedReloads_ && wait < timings_.largestBackOff; ++i) wait *= 2;
  return std::min(wait, timings_.largestBackOff);
}

std::vector<KeeperAction> KeeperRules::OnEvent(const PageEvent& event, KeeperClock::time_point now) {
  lastEvent_ = now;
  switch (event.kind) {
    case PageEventKind::StartCalled:
      // The page restarted by itself: nothing to mend.
      recognizing_ = true;
      stoppedOnPurpose_ = false;
      due_.reset();
      return {};
    case PageEventKind::StopCalled:
      recognizing_ = false;
      stoppedOnPurpose_ = true;
      due_.reset();
      return {};
    case PageEventKind::Started:
      // A recognizer started before the observer saw its start() call.
      if (!stoppedOnPurpose_) recognizing_ = true;
      return {};
    case PageEventKind::Result:
      if (!firstResult_) firstResult_ = now;
      if (now - *firstResult_ >= timings_.healthyRun) failedReloads_ = 0;
      lastError_.clear();
      return {};
    case PageEventKind::Error:
      firstResult_.reset();
      lastError_ = event.error;
      // abort() ends with "aborted": the page's own doing, not worth a line.
      if (stoppedOnPurpose_) return {};
      if (ErrorNeedsThePerson(event.error)) {
        recognizing_ = false;
        due_.reset();
      }
      return {{KeeperAction::Kind::Report, event.error}};
    case PageEventKind::Ended: {
      firstResult_.reset();
      const bool needsPerson = ErrorNeedsThePerson(lastError_);
      const bool wasRecognizing = recognizing_;
      recognizing_ = false;
      if (stoppedOnPurpose_ || needsPerson || !wasRecognizing) return {};
      due_ = KeeperAction{KeeperAction::Kind::Reload, lastError_.empty() ? "end" : lastError_};
      dueAt_ = now + timings_.restartGrace + CurrentBackOff();
      return {};
    }
    case PageEventKind::Crashed:
      due_.reset();
      return {{KeeperAction::Kind::Reload, "crash"}};
    case PageEventKind::Hung:
      // A reload waits for the page's main thread, which a hung page never frees.
      due_.reset();
      return {{KeeperAction::Kind::EndRenderer, "hang"}};
    case PageEventKind::Loaded:
      // A new document: whatever the old one did is gone with it.
      recognizing_ = false;
      stoppedOnPurpose_ = false;
      due_.reset();
      return {};
  }
  return {};
}

std::optional<KeeperClock::time_point> KeeperRules::NextDeadline() const {
  if (due_) return dueAt_;
  if (recognizing_ && timings_.quietLimit > std::chrono::milliseconds::zero())
    return lastEvent_ + timings_.quietLimit;
  return std::nullopt;
}

std::optional<KeeperAction> KeeperRules::OnTime(KeeperClock::time_point now) {
  const std::optional<KeeperClock::time_point> deadline = NextDeadline();
  if (!deadline || now < *deadline) return std::nullopt;
  if (due_) {
    KeeperAction action = *due_;
    due_.reset();
    return action;
  }
  return KeeperAction{KeeperAction::Kind::Reload, "quiet"};
}

void KeeperRules::Reloaded(KeeperClock::time_point now) {
  if (!lastError_.empty()) ++failedReloads_;
  lastError_.clear();
  recognizing_ = false;
  stoppedOnPurpose_ = false;
  firstResult_.reset();
  due_.reset();
  lastEvent_ = now;
}

}  // namespace rvx
