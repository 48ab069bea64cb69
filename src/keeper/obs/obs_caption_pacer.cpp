#include "keeper/obs/obs_caption_pacer.h"

#include <algorithm>

#include "keeper/obs/cea608_text.h"

namespace rvx {

ObsCaptionPacer::ObsCaptionPacer(std::string_view languageCode, ObsCaptionPacing pacing)
    : pacing_(pacing) {
  SetLanguage(languageCode);
}

void ObsCaptionPacer::SetLanguage(std::string_view languageCode) {
  carried_ = Cea608CarriesLanguage(languageCode);
  if (!carried_) waiting_.clear();
}

void ObsCaptionPacer::OnResult(std::string_view text, bool isFinal, Millis now) {
  if (!carried_ || !isFinal) return;
  for (std::string& caption : Cea608Captions(FitToCea608(text)))
    waiting_.push_back({std::move(caption), now});
  DropBacklog(now);
}

std::vector<std::string> ObsCaptionPacer::TakeDue(Millis now) {
  DropBacklog(now);
  if (waiting_.empty() || FirstSlot(now) > now) return {};
  std::vector<std::string> due{std::move(waiting_.front().text)};
  waiting_.pop_front();
  lastSent_ = now;
  return due;
}

std::optional<ObsCaptionPacer::Millis> ObsCaptionPacer::nextDue() const {
  if (waiting_.empty()) return std::nullopt;
  const Millis final = waiting_.front().final;
  return lastSent_ ? std::max(final, *lastSent_ + pacing_.minOnScreen) : final;
}

ObsCaptionPacer::Millis ObsCaptionPacer::FirstSlot(Millis now) const {
  return lastSent_ ? std::max(now, *lastSent_ + pacing_.minOnScreen) : now;
}

// Speech faster than a caption a second (a burst of finals, or one final of many rows) leaves a
// backlog. It is not merged (a caption holds two rows at most) nor allowed to fall behind: the
// oldest waiting captions are dropped until every one left goes out, a caption a second, within
// maxBehind of its final. The viewer loses some words but reads what is being said now, in step
// with the picture.
void ObsCaptionPacer::DropBacklog(Millis now) {
  for (;;) {
    const Millis first = FirstSlot(now);
    bool late = false;
    for (std::size_t i = 0; i < waiting_.size() && !late; ++i)
      late = first + static_cast<Millis>(i) * pacing_.minOnScreen >
             waiting_[i].final + pacing_.maxBehind;
    if (!late) return;
    waiting_.pop_front();
    ++dropped_;
  }
}

}  // namespace rvx
