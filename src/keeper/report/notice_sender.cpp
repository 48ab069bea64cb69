#include "keeper/report/notice_sender.h"

#include <algorithm>
#include <utility>

namespace rvx {
namespace {

// How often the sender looks for new notices (and for its end) while it waits for an answer.
constexpr std::chrono::milliseconds kLookEvery(100);
// Notices waiting for the sender beyond this push out the oldest.
constexpr std::size_t kNoticesWaitingLimit = 8;

}  // namespace

NoticeSender::NoticeSender(MakeNotice makeNotice, UiLanguage language, NoticeWaits waits)
    : makeNotice_(std::move(makeNotice)),
      language_(language),
      waits_(waits),
      worker_({.bound = kNoticesWaitingLimit, .policy = DropPolicy::Oldest},
              [this](BoundedWorker<CaptionsNotice>::Round& round) { return Handle(round); }, waits.end) {}

NoticeSender::~NoticeSender() { worker_.End(); }

void NoticeSender::Tell(const CaptionsNotice& notice) { worker_.Post(notice); }

std::optional<std::chrono::milliseconds> NoticeSender::Handle(BoundedWorker<CaptionsNotice>::Round& round) {
  for (const CaptionsNotice& notice : round.items) Take(notice);
  if (round.last) {
    Finish();
    return std::nullopt;
  }
  if (unanswered_.empty()) return std::nullopt;
  // Answers awaited: a look for new notices (and for the end) between waits for them.
  AwaitAnswers(kLookEvery);
  return std::chrono::milliseconds(0);
}

void NoticeSender::Finish() {
  // A notice still held, or one whose id is needed to close it, is worth a moment of the end.
  const auto end = Clock::now() + waits_.end;
  for (auto now = Clock::now(); (held_ || SupersededUnanswered()) && now < end; now = Clock::now())
    AwaitAnswers(std::min(kLookEvery, std::chrono::duration_cast<std::chrono::milliseconds>(end - now)));
  // The newest word is on screen when the keeper has ended, even if the one before stays too.
  if (held_) HandOver(*std::exchange(held_, std::nullopt));
  desktop_.reset();
}

void NoticeSender::Take(const CaptionsNotice& notice) {
  if (!desktop_) desktop_ = makeNotice_();
  if (!desktop_) return;
  // A notice held before this one is never shown: this one would take its place at once.
  held_ = notice;
  AwaitAnswers(std::chrono::milliseconds(0));
}

// Takes in the desktop's answers, at most `limit` after the first, then hands over the held
// notice once the one before is answered or has waited long enough.
void NoticeSender::AwaitAnswers(std::chrono::milliseconds limit) {
  const bool newestUnanswered = !unanswered_.empty() && unanswered_.back().request == newest_;
  if (held_ && newestUnanswered) {
    const auto left = unanswered_.back().handedOver + waits_.replace - Clock::now();
    limit = std::clamp(std::chrono::duration_cast<std::chrono::milliseconds>(left),
                       std::chrono::milliseconds(0), limit);
  }
  if (!unanswered_.empty())
    for (const DesktopNotice::Answer& answer : desktop_->Await(limit)) Learn(answer);
  if (!held_) return;
  if (!unanswered_.empty() && unanswered_.back().request == newest_ &&
      Clock::now() < unanswered_.back().handedOver + waits_.replace)
    return;
  HandOver(*std::exchange(held_, std::nullopt));
}

void NoticeSender::HandOver(const CaptionsNotice& notice) {
  // A desktop that took no notice has the log and the status file to tell it.
  const std::uint64_t request =
      desktop_->Show(NoticeTitle(notice.kind, language_), NoticeText(notice, language_),
                     notice.kind == CaptionsNotice::Kind::Stopped, shownId_);
  unanswered_.push_back({request, shownId_, Clock::now()});
  newest_ = request;
}

void NoticeSender::Learn(const DesktopNotice::Answer& answer) {
  const auto it = std::find_if(unanswered_.begin(), unanswered_.end(),
                               [&](const Unanswered& u) { return u.request == answer.request; });
  if (it == unanswered_.end()) return;
  unanswered_.erase(it);
  if (answer.request == newest_) {
    // Without an id (no service took it), the notice before still stands, if any.
    if (answer.id) shownId_ = *answer.id;
    return;
  }
  // A notice that a later one was handed over without replacing (its answer was too late):
  // it goes, unless it is the one the later notice takes the place of.
  if (!answer.id || *answer.id == shownId_) return;
  for (const Unanswered& later : unanswered_)
    if (later.request > answer.request && later.replaces == *answer.id) return;
  desktop_->Close(*answer.id);
}

bool NoticeSender::SupersededUnanswered() const {
  return std::any_of(unanswered_.begin(), unanswered_.end(),
                     [&](const Unanswered& u) { return u.request != newest_; });
}

}  // namespace rvx
