#include "keeper/transcript/cue_builder.h"

#include <algorithm>
#include <utility>

#include "core/utf8.h"

namespace rvx::transcript {
namespace {

char32_t FirstCharacter(std::string_view text) {
  char32_t c = 0;
  return DecodeUtf8(text, 0, c) == 0 ? 0 : c;
}

char32_t LastCharacter(std::string_view text) {
  std::size_t i = text.size();
  while (i > 0 && (static_cast<unsigned char>(text[i - 1]) & 0xC0) == 0x80) --i;
  char32_t c = 0;
  return i == 0 || DecodeUtf8(text, i - 1, c) == 0 ? 0 : c;
}

// Pieces wider than a line are broken into pieces that fit, so that any one piece fits a cue.
std::vector<TextPiece> PiecesThatFitALine(std::vector<TextPiece> pieces, const LineLimits& limits) {
  std::vector<TextPiece> fitting;
  fitting.reserve(pieces.size());
  for (TextPiece& piece : pieces) {
    if (FitsOnLine(piece.text, limits)) {
      fitting.push_back(std::move(piece));
      continue;
    }
    const std::vector<std::string> lines = LayOutLines({piece}, limits);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      fitting.push_back({lines[i], i == 0 && piece.spaceBefore});
    }
  }
  return fitting;
}

std::size_t TotalSpokenLength(const std::vector<TextPiece>& pieces) {
  std::size_t length = 0;
  for (const TextPiece& piece : pieces) length += SpokenLength(piece.text);
  return length;
}

}  // namespace

CueBuilder::CueBuilder(CueRules rules) : rules_(rules) {
  rules_.text.lines = std::max(rules_.text.lines, 1);
  rules_.text.lineChars = std::max(rules_.text.lineChars, 1);
  rules_.text.wideLineChars = std::max(rules_.text.wideLineChars, 1);
  rules_.maxDuration = std::max<Millis>(rules_.maxDuration, 1);
  rules_.minDuration = std::clamp<Millis>(rules_.minDuration, 0, rules_.maxDuration);
  rules_.joinGap = std::max<Millis>(rules_.joinGap, 0);
}

Millis CueBuilder::Clamp(Millis time) {
  lastTime_ = std::max(lastTime_, time);
  return lastTime_;
}

void CueBuilder::OnResult(int index, std::string_view text, bool isFinal, Millis time) {
  time = Clamp(time);
  if (finalIndices_.count(index) != 0) return;
  std::string clean = CleanRecognisedText(text);
  auto phrase = interim_.find(index);
  if (!isFinal) {
    if (phrase != interim_.end()) {
      phrase->second.text = std::move(clean);
      phrase->second.last = time;
    } else if (!clean.empty()) {  // Nothing heard yet: no phrase begins.
      interim_[index] = Phrase{time, time, std::move(clean), nextOrder_++};
    }
    return;
  }
  Millis begin = time;
  if (phrase != interim_.end()) {
    begin = phrase->second.begin;
    interim_.erase(phrase);
  }
  finalIndices_.insert(index);
  Commit(clean, begin, time);
}

void CueBuilder::OnRecognitionEnded(Millis time) {
  Clamp(time);
  std::vector<Phrase> left;
  for (auto& [index, phrase] : interim_) left.push_back(std::move(phrase));
  interim_.clear();
  finalIndices_.clear();
  std::sort(left.begin(), left.end(),
            [](const Phrase& a, const Phrase& b) { return a.order < b.order; });
  for (const Phrase& phrase : left) Commit(phrase.text, phrase.begin, phrase.last);
}

std::vector<Cue> CueBuilder::TakeClosedCues(Millis now) {
  // The writer's tick may come before results of an earlier time still on their way: it closes
  // what is due by then, but moves no later result's time.
  now = std::max(now, lastTime_);
  if (open_ && now - open_->lastFinal >= rules_.joinGap) {
    const OpenCue cue = std::move(*open_);
    open_.reset();
    Close(cue, now);
  }
  return std::exchange(closed_, {});
}

std::vector<Cue> CueBuilder::Finish(Millis now) {
  OnRecognitionEnded(now);
  if (open_) {
    const OpenCue cue = std::move(*open_);
    open_.reset();
    Close(cue, std::nullopt);
  }
  return std::exchange(closed_, {});
}

bool CueBuilder::FitsInOneCue(const std::vector<TextPiece>& pieces) const {
  return LayOutLines(pieces, rules_.text).size() <= static_cast<std::size_t>(rules_.text.lines);
}

void CueBuilder::Commit(const std::string& cleanText, Millis begin, Millis end) {
  std::vector<TextPiece> pieces = PiecesThatFitALine(CutIntoPieces(cleanText), rules_.text);
  if (pieces.empty()) return;
  end = std::max(end, begin);

  if (open_) {
    // Phrases are parted by a space, except between two characters of a script without spaces.
    const bool wideSeam = BreaksAnywhere(LastCharacter(open_->pieces.back().text)) &&
                          BreaksAnywhere(FirstCharacter(pieces.front().text));
    std::vector<TextPiece> joined = open_->pieces;
    joined.push_back(pieces.front());
    joined.back().spaceBefore = !wideSeam;
    joined.insert(joined.end(), pieces.begin() + 1, pieces.end());
    if (end - open_->lastFinal < rules_.joinGap && end - open_->start <= rules_.maxDuration &&
        FitsInOneCue(joined)) {
      open_->pieces = std::move(joined);
      open_->end = std::max(open_->end, end);
      open_->lastFinal = end;
      return;
    }
    const OpenCue cue = std::move(*open_);
    open_.reset();
    Close(cue, begin);
  }

  // The phrase in cues of whole pieces, each within the limits, the phrase's time shared among
  // them in proportion to their text.
  const Millis duration = end - begin;
  const std::size_t total = std::max<std::size_t>(TotalSpokenLength(pieces), 1);
  auto timeAt = [&](std::size_t spoken) {
    return begin + static_cast<Millis>(static_cast<long double>(duration) * spoken / total);
  };
  std::size_t spokenBefore = 0;
  std::vector<TextPiece> group;
  std::size_t groupLength = 0;
  for (std::size_t i = 0; i <= pieces.size(); ++i) {
    if (i < pieces.size()) {
      std::vector<TextPiece> trial = group;
      trial.push_back(pieces[i]);
      const std::size_t trialLength = groupLength + SpokenLength(pieces[i].text);
      const bool fits = FitsInOneCue(trial) &&
                        timeAt(spokenBefore + trialLength) - timeAt(spokenBefore) <= rules_.maxDuration;
      if (group.empty() || fits) {
        group = std::move(trial);
        groupLength = trialLength;
        continue;
      }
    }
    group.front().spaceBefore = false;
    OpenCue cue{timeAt(spokenBefore), timeAt(spokenBefore + groupLength), end, std::move(group)};
    spokenBefore += groupLength;
    if (i == pieces.size()) {
      open_ = std::move(cue);  // The phrase's last cue may still take the next final.
      break;
    }
    Close(cue, timeAt(spokenBefore));
    group = {pieces[i]};
    groupLength = SpokenLength(pieces[i].text);
  }
}

void CueBuilder::Close(const OpenCue& open, std::optional<Millis> nextStart) {
  Cue cue;
  cue.start = std::max(open.start, lastEnd_);
  cue.end = std::max(open.end, cue.start + 1);
  if (cue.end - cue.start > rules_.maxDuration) cue.start = cue.end - rules_.maxDuration;
  // What may begin next: the given start, and the phrases still being heard. One that began
  // before this cue starts is moved after it anyway, so it holds nothing back.
  std::optional<Millis> limit;
  auto consider = [&](Millis begin) {
    if (begin >= cue.start && (!limit || begin < *limit)) limit = begin;
  };
  if (nextStart) consider(*nextStart);
  for (const auto& [index, phrase] : interim_) consider(phrase.begin);
  if (cue.end - cue.start < rules_.minDuration) {
    Millis lengthened = cue.start + rules_.minDuration;
    if (limit) lengthened = std::min(lengthened, std::max(*limit, cue.end));
    cue.end = std::max(cue.end, lengthened);
  }
  cue.lines = LayOutLines(open.pieces, rules_.text);
  lastEnd_ = cue.end;
  closed_.push_back(std::move(cue));
}

}  // namespace rvx::transcript
