// Subtitle cues from the speech recognizer's results, as a viewer can read them: no file, no
// thread, no clock of its own. Times are milliseconds from the transcript's start, given by the
// caller with each call.
//
// A phrase is one result of the recognizer (its index in the recognizer's list of results): it
// begins at its first interim result and ends at its final one. Finals less than joinGap apart
// share a cue while the cue keeps the limits; a final longer than the limits is split at word
// boundaries (between characters where the script has no spaces), its time shared in proportion
// to the text. A cue is at least minDuration on screen unless the next one begins sooner (then it
// ends where the next begins) and at most maxDuration; cues never overlap and always end after
// they start. Every word of every final appears once, in order, and nothing else; a phrase that
// never became final is written from its last text when the recognizer ends.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "keeper/transcript/cue_text.h"

namespace rvx::transcript {

using Millis = std::int64_t;

struct CueRules {
  LineLimits text;
  Millis minDuration = 834;  // 5/6 s, rounded up
  Millis maxDuration = 7000;
  Millis joinGap = 1500;
};

struct Cue {
  Millis start = 0;
  Millis end = 0;
  std::vector<std::string> lines;  // Never empty; no line is empty or holds a newline.
};

class CueBuilder {
 public:
  explicit CueBuilder(CueRules rules = {});

  // One result of a result event: index is the result's place in the recognizer's list (the
  // same index for the interim results and the final of one phrase). A result for an index
  // already final is ignored: a final does not change. Times earlier than one given before are
  // taken as that one.
  void OnResult(int index, std::string_view text, bool isFinal, Millis time);
  // The recognizer ended, or the page went (a reload, a crash, a navigation): the phrases still
  // interim are written from their last text, and the next recognizer's indices start afresh.
  void OnRecognitionEnded(Millis time);
  // The cues that can no longer change, in order: a cue closes joinGap after its last final
  // unless another final joined it. Call it often (the writer's tick); the cues do not depend
  // on how often.
  std::vector<Cue> TakeClosedCues(Millis now);
  // The end of the transcript: every phrase written, every cue closed.
  std::vector<Cue> Finish(Millis now);

  const CueRules& rules() const { return rules_; }

 private:
  struct Phrase {
    Millis begin = 0;
    Millis last = 0;
    std::string text;
    std::uint64_t order = 0;
  };
  struct OpenCue {
    Millis start = 0;
    Millis end = 0;
    Millis lastFinal = 0;
    std::vector<TextPiece> pieces;
  };

  Millis Clamp(Millis time);
  void Commit(const std::string& cleanText, Millis begin, Millis end);
  void Close(const OpenCue& cue, std::optional<Millis> nextStart);
  bool FitsInOneCue(const std::vector<TextPiece>& pieces) const;

  CueRules rules_;
  Millis lastTime_ = 0;
  std::map<int, Phrase> interim_;
  std::set<int> finalIndices_;
  std::uint64_t nextOrder_ = 0;
  std::optional<OpenCue> open_;
  std::vector<Cue> closed_;
  Millis lastEnd_ = 0;
};

}  // namespace rvx::transcript
