#include "keeper/watch/rules.h"

#include <algorithm>

namespace rvx {

namespace {

// A language the service does not know and a grammar it rejects fail the same way after every
// reload, like a refused microphone.
constexpr ErrorForThePerson kErrorsForThePerson[] = {
    {"not-allowed", StopCause::MicrophoneRefused},
    {"service-not-allowed", StopCause::MicrophoneRefused},
    {"audio-capture", StopCause::NoMicrophone},
    {"language-not-supported", StopCause::SpeechRefused},
    {"bad-grammar", StopCause::SpeechRefused},
};

const ErrorForThePerson* ErrorRow(std::string_view error) {
  for (const ErrorForThePerson& row : kErrorsForThePerson)
    if (row.code == error) return &row;
  return nullptr;
}

}  // namespace

std::span<const ErrorForThePerson> ErrorsForThePerson() { return kErrorsForThePerson; }

bool ErrorNeedsThePerson(const std::string& error) { return ErrorRow(error) != nullptr; }

StopCause StopCauseOfError(std::string_view error) {
  const ErrorForThePerson* row = ErrorRow(error);
  return row ? row->cause : StopCause::SpeechRefused;
}

std::string ReloadReasonName(const ReloadReason& reason) {
  if (reason.kind == ReloadReason::Kind::Error) return reason.error;
  if (reason.kind == ReloadReason::Kind::NotLoaded && !reason.error.empty()) return reason.error;
  for (const OwnReloadReason& own : kOwnReloadReasons)
    if (own.kind == reason.kind) return std::string(own.name);
  return "end";
}

std::optional<CaptionsNotice> NoticeOfBrowserEnd(BrowserEnd end) {
  // Closing the browser is the person's choice, whatever the captions were doing.
  if (end == BrowserEnd::Closed) return std::nullopt;
  return CaptionsNotice{CaptionsNotice::Kind::Stopped, StopCause::BrowserCrashed};
}

// The stops of a window that is not drawn, which recognition goes on under.
static bool IsWindowCause(StopCause cause) {
  return cause == StopCause::WindowMinimised || cause == StopCause::WindowHidden;
}

std::optional<KeeperAction> KeeperRules::Stopped(StopCause cause) {
  // A later cause of the same stop is told too (its notice replaces the earlier one); the same
  // cause again is not.
  if (standing_ == cause) return std::nullopt;
  standing_ = cause;
  return KeeperAction{.kind = KeeperAction::Kind::Notice, .notice = {CaptionsNotice::Kind::Stopped, cause}};
}

bool ErrorIsSilence(const std::string& error) { return error == "no-speech"; }

// An error that is a step of the back-off, and a sign of a service that does not answer:
// neither a plain end nor silence.
static bool IsFailure(const std::string& error) { return !error.empty() && !ErrorIsSilence(error); }

std::chrono::milliseconds KeeperRules::CurrentBackOff() const {
  if (!IsFailure(lastError_)) return std::chrono::milliseconds::zero();
  std::chrono::milliseconds wait = timings_.firstBackOff;
  for (int i = 0; i < failedReloads_ && wait < timings_.largestBackOff; ++i) wait *= 2;
  return std::min(wait, timings_.largestBackOff);
}

std::vector<KeeperAction> KeeperRules::OnEvent(const PageEvent& event, KeeperClock::time_point now) {
  if (!timings_.startsPagesOver) {
    // Only watched: the page is left as the person has it, but an error a reload could not mend
    // either is still told in the status.
    if (event.kind == PageEventKind::Error && ErrorNeedsThePerson(event.error))
      return {{.kind = KeeperAction::Kind::Report, .error = event.error}};
    return {};
  }
  // Whether the window is drawn says nothing of the recognizer: the quiet limit counts on.
  if (event.kind != PageEventKind::Hidden && event.kind != PageEventKind::Visible) lastEvent_ = now;
  // Whatever comes from the page after its hang shows it moving again: its renderer ended (the
  // crash), a new document came, or its observer reports.
  if (event.kind != PageEventKind::Hung) windowReplacementAt_.reset();
  switch (event.kind) {
    case PageEventKind::StartCalled:
      // The page restarted by itself: nothing to mend.
      recognizing_ = true;
      stoppedOnPurpose_ = false;
      due_.reset();
      dueForLostReports_ = false;
      return {};
    case PageEventKind::StopCalled:
      // A page that stops its recognizer itself is left alone, and nothing is told of it.
      recognizing_ = false;
      stoppedOnPurpose_ = true;
      due_.reset();
      dueForLostReports_ = false;
      noticeDue_.reset();
      return {};
    case PageEventKind::Started:
      // A recognizer started before the observer saw its start() call.
      if (!stoppedOnPurpose_) recognizing_ = true;
      // A recognizer runs after the reports that were lost: no end among them needs mending.
      if (dueForLostReports_) ForgetLostEnd();
      return {};
    case PageEventKind::Result:
      if (dueForLostReports_) ForgetLostEnd();
      ForgetBringingBack();
      if (!healthySince_) healthySince_ = now;
      if (now - *healthySince_ >= timings_.healthyRun) {
        failedReloads_ = 0;
        lastReloadAtLargestWait_ = false;
      }
      lastError_.clear();
      resultSinceReload_ = true;
      noticeDue_.reset();
      // Results come while the window is hidden too; only its showing mends that.
      if (standing_ && !IsWindowCause(*standing_)) {
        const StopCause cause = *standing_;
        standing_.reset();
        return {{.kind = KeeperAction::Kind::Notice, .notice = {CaptionsNotice::Kind::RunningAgain, cause}}};
      }
      return {};
    case PageEventKind::Error: {
      lastError_ = event.error;
      // abort() ends with "aborted": the page's own doing, not worth a line.
      if (stoppedOnPurpose_) return {};
      std::vector<KeeperAction> actions;
      if (ErrorNeedsThePerson(event.error)) {
        actions.push_back({.kind = KeeperAction::Kind::Report, .error = event.error});
        recognizing_ = false;
        due_.reset();
        // The page has the grace to mend it by itself (results) before the streamer is told;
        // an error that comes again in the grace does not put the notice off.
        const StopCause cause = StopCauseOfError(event.error);
        if (standing_ != cause && noticeDue_ != cause) {
          noticeDue_ = cause;
          noticeAt_ = now + timings_.restartGrace;
        }
      } else if (IsFailure(event.error) && lastReloadAtLargestWait_ && !resultSinceReload_) {
        // The back-off has run out and the reload after the largest wait brought no result
        // either: no reload is going to mend this.
        if (auto notice = Stopped(StopCause::NoSpeechService)) actions.push_back(*notice);
      }
      return actions;
    }
    case PageEventKind::Ended:
      EndRecognition(now);
      return {};
    case PageEventKind::ReportsLost:
      // Whatever the lost reports told, the recognizer that ran may have ended among them: it
      // is taken as ended, so that a lost end costs the grace at most; a report after the loss
      // that shows a recognizer running takes that back.
      if (recognizing_ && EndRecognition(now)) dueForLostReports_ = true;
      return {};
    case PageEventKind::Crashed: {
      std::vector<KeeperAction> actions{Reload({ReloadReason::Kind::Crash, ""}, now)};
      while (!crashes_.empty() && now - crashes_.front() >= timings_.crashWindow) crashes_.pop_front();
      crashes_.push_back(now);
      if (static_cast<int>(crashes_.size()) >= timings_.crashesForNotice) {
        crashes_.clear();
        if (auto notice = Stopped(StopCause::RendererCrashes)) actions.push_back(*notice);
      }
      return actions;
    }
    case PageEventKind::Hung:
      // A reload waits for the page's main thread, which a hung page never frees.
      due_.reset();
      endingRenderer_ = true;
      windowReplacementAt_ = now + timings_.rendererEndLimit;
      AskAgainLater(now);
      return {{.kind = KeeperAction::Kind::EndRenderer, .reason = {ReloadReason::Kind::Hang, ""}}};
    case PageEventKind::Loaded:
      // A new document: whatever the old one did is gone with it. It is the caption page's (the
      // watch tells no other), so the window needs bringing back no more.
      recognizing_ = false;
      stoppedOnPurpose_ = false;
      due_.reset();
      dueForLostReports_ = false;
      bringBack_.reset();
      // Back at the caption page from another address or an error page: asked again from now.
      if (!atCaptionPage_) AskAgainLater(now);
      atCaptionPage_ = true;
      return {};
    case PageEventKind::LoadFailed: {
      // An error page: no network, a wrong page address, the server's own error. Nothing runs in
      // it to watch; the streamer is told at once, and the page is loaded again after the
      // bring-back wait, until it loads.
      recognizing_ = false;
      stoppedOnPurpose_ = false;
      due_.reset();
      dueForLostReports_ = false;
      atCaptionPage_ = false;
      asked_.reset();
      BringBackLater({ReloadReason::Kind::NotLoaded, event.error}, now);
      if (auto notice = Stopped(StopCause::PageNotLoaded)) return {*notice};
      return {};
    }
    case PageEventKind::Hidden:
      // A new document of a hidden page says so again: the page stays hidden since the first word.
      if (!hiddenSince_) {
        hiddenSince_ = now;
        hiddenTold_ = false;
      }
      return {};
    case PageEventKind::Visible: {
      hiddenSince_.reset();
      if (!standing_ || !IsWindowCause(*standing_)) return {};
      const StopCause cause = *standing_;
      standing_.reset();
      return {{.kind = KeeperAction::Kind::Notice, .notice = {CaptionsNotice::Kind::RunningAgain, cause}}};
    }
    case PageEventKind::Left: {
      // Another address in the caption window (a sign-in, consent or maintenance page): whatever
      // runs there is not the caption page's. The window is brought back to it; one that keeps
      // going elsewhere is told. The hops of one leave (a sign-in's redirects) count once.
      recognizing_ = false;
      stoppedOnPurpose_ = false;
      due_.reset();
      dueForLostReports_ = false;
      atCaptionPage_ = false;
      asked_.reset();
      if (!bringBack_) ++leaves_;
      BringBackLater({ReloadReason::Kind::Left, ""}, now);
      if (leaves_ >= timings_.leavesForNotice)
        if (auto notice = Stopped(StopCause::PageLeft)) return {*notice};
      return {};
    }
  }
  return {};
}

bool KeeperRules::EndRecognition(KeeperClock::time_point now) {
  const bool needsPerson = ErrorNeedsThePerson(lastError_);
  const bool wasRecognizing = recognizing_;
  recognizing_ = false;
  if (stoppedOnPurpose_ || needsPerson || !wasRecognizing) return false;
  due_ = lastError_.empty() ? ReloadReason{ReloadReason::Kind::Ended, ""}
                            : ReloadReason{ReloadReason::Kind::Error, lastError_};
  dueAt_ = now + timings_.restartGrace + CurrentBackOff();
  dueForLostReports_ = false;
  return true;
}

void KeeperRules::ForgetLostEnd() {
  due_.reset();
  dueForLostReports_ = false;
  if (!stoppedOnPurpose_) recognizing_ = true;
}

std::optional<KeeperClock::time_point> KeeperRules::HiddenDeadline() const {
  if (!hiddenSince_ || hiddenTold_) return std::nullopt;
  return *hiddenSince_ + timings_.hiddenNotice;
}

std::optional<KeeperClock::time_point> KeeperRules::NextDeadline() const {
  if (!timings_.startsPagesOver) return std::nullopt;
  const std::optional<KeeperClock::time_point> recognition = RecognitionDeadline();
  const std::optional<KeeperClock::time_point> hidden = HiddenDeadline();
  if (recognition && hidden) return std::min(*recognition, *hidden);
  return recognition ? recognition : hidden;
}

std::optional<KeeperClock::time_point> KeeperRules::RecognitionDeadline() const {
  const std::optional<KeeperClock::time_point> next = ReloadOrNoticeDeadline();
  if (!windowReplacementAt_) return next;
  return next ? std::min(*next, *windowReplacementAt_) : *windowReplacementAt_;
}

std::optional<KeeperClock::time_point> KeeperRules::ReloadOrNoticeDeadline() const {
  // A bring-back that falls due first comes first.
  const auto orBringBack = [this](KeeperClock::time_point at) {
    return bringBack_ && bringBackAt_ < at ? bringBackAt_ : at;
  };
  if (noticeDue_ && (!due_ || noticeAt_ < dueAt_)) return orBringBack(noticeAt_);
  if (due_) return orBringBack(dueAt_);
  if (recognizing_ && timings_.quietLimit > std::chrono::milliseconds::zero())
    return orBringBack(lastEvent_ + timings_.quietLimit);
  if (bringBack_) return bringBackAt_;
  return std::nullopt;
}

std::optional<KeeperAction> KeeperRules::OnTime(KeeperClock::time_point now) {
  if (!timings_.startsPagesOver) return std::nullopt;
  if (const auto hidden = HiddenDeadline(); hidden && now >= *hidden) {
    hiddenTold_ = true;
    // Another stop that stands is told already, and mends nothing by the window's showing.
    if (!standing_ || IsWindowCause(*standing_)) {
      if (auto notice = Stopped(timings_.coveredWindowDraws ? StopCause::WindowMinimised : StopCause::WindowHidden))
        return notice;
    }
  }
  const std::optional<KeeperClock::time_point> deadline = RecognitionDeadline();
  if (!deadline || now < *deadline) return std::nullopt;
  if (windowReplacementAt_ && now >= *windowReplacementAt_) return ReplaceWindow(now);
  if (bringBack_ && now >= bringBackAt_) return BringBack(now);
  if (noticeDue_ && now >= noticeAt_) {
    const StopCause cause = *noticeDue_;
    noticeDue_.reset();
    if (auto notice = Stopped(cause)) return notice;
    return OnTime(now);
  }
  if (due_) return Reload(*due_, now);
  return Reload({ReloadReason::Kind::Quiet, ""}, now);
}

KeeperAction KeeperRules::Reload(ReloadReason reason, KeeperClock::time_point now) {
  // The crash that ending a hung renderer brings is told as the hang it mends.
  if (endingRenderer_) reason = {ReloadReason::Kind::Hang, ""};
  endingRenderer_ = false;
  // A reload for silence tells nothing of the service: the back-off and the count toward the
  // notice stay as they were, and the reload after the largest wait is still the one that decides.
  if (!ErrorIsSilence(lastError_)) {
    lastReloadAtLargestWait_ = IsFailure(lastError_) && CurrentBackOff() >= timings_.largestBackOff;
    resultSinceReload_ = false;
  }
  if (IsFailure(lastError_)) {
    // A step of the back-off: the healthy run that would set it back starts over.
    ++failedReloads_;
    healthySince_.reset();
  }
  lastError_.clear();
  recognizing_ = false;
  stoppedOnPurpose_ = false;
  due_.reset();
  dueForLostReports_ = false;
  lastEvent_ = now;
  // A question the page has left unanswered stands: a page already stuck when the reload is sent
  // is told as hung no later than without the reload.
  if (!asked_) AskAgainLater(now);
  return {.kind = KeeperAction::Kind::Reload, .reason = std::move(reason)};
}

KeeperAction KeeperRules::ReplaceWindow(KeeperClock::time_point now) {
  // The new window's page starts over as a reloaded one does; the reason is the hang.
  windowReplacementAt_.reset();
  KeeperAction replace = Reload({ReloadReason::Kind::Hang, ""}, now);
  replace.kind = KeeperAction::Kind::ReplaceWindow;
  AskAgainLater(now);
  return replace;
}

std::chrono::milliseconds KeeperRules::CurrentBringBackWait() const {
  std::chrono::milliseconds wait = timings_.firstBackOff;
  for (int i = 0; i < bringBacks_ && wait < timings_.largestBackOff; ++i) wait *= 2;
  return std::min(wait, timings_.largestBackOff);
}

void KeeperRules::BringBackLater(ReloadReason reason, KeeperClock::time_point now) {
  if (!bringBack_) bringBackAt_ = now + CurrentBringBackWait();
  bringBack_ = std::move(reason);
}

KeeperAction KeeperRules::BringBack(KeeperClock::time_point now) {
  ReloadReason reason = std::move(*bringBack_);
  bringBack_.reset();
  ++bringBacks_;
  recognizing_ = false;
  stoppedOnPurpose_ = false;
  due_.reset();
  dueForLostReports_ = false;
  lastEvent_ = now;
  AskAgainLater(now);
  return {.kind = KeeperAction::Kind::BringBack, .reason = std::move(reason)};
}

void KeeperRules::ForgetBringingBack() {
  bringBacks_ = 0;
  leaves_ = 0;
}

void KeeperRules::AskAgainLater(KeeperClock::time_point now) {
  asked_.reset();
  nextQuestion_ = now + timings_.pingEvery;
}

void KeeperRules::BeginAsking(KeeperClock::time_point now) { AskAgainLater(now); }

KeeperRules::AnswerDue KeeperRules::CheckAnswer(KeeperClock::time_point now) {
  // Another address's page is not asked whether it answers: bringing the window back mends it.
  if (!atCaptionPage_ || !timings_.startsPagesOver) return AnswerDue::Nothing;
  if (asked_ && now - *asked_ >= timings_.hangLimit) {
    asked_.reset();
    return AnswerDue::Hung;
  }
  if (asked_ || now < nextQuestion_) return AnswerDue::Nothing;
  asked_ = now;
  nextQuestion_ = now + timings_.pingEvery;
  return AnswerDue::Ask;
}

std::optional<KeeperClock::time_point> KeeperRules::NextAnswerDeadline() const {
  if (!atCaptionPage_ || !timings_.startsPagesOver) return std::nullopt;
  return asked_ ? *asked_ + timings_.hangLimit : nextQuestion_;
}

}  // namespace rvx
