// When each caption goes to OBS: the recognizer's finals, fitted to CEA-608 and cut into captions
// of at most two rows of 32 characters, one at a time, each on screen at least a second, and never
// more than a few seconds behind the speech. Interim results are not sent (a caption in the stream
// cannot be corrected), nor anything of a language whose script CEA-608 cannot carry. No thread,
// no clock of its own: the caller gives the time with each call.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rvx {

struct ObsCaptionPacing {
  using Millis = std::int64_t;
  // A caption stays up at least this long before the next takes its place.
  Millis minOnScreen = 1000;
  // A caption goes out at most this long after its final.
  Millis maxBehind = 3000;
};

class ObsCaptionPacer {
 public:
  using Millis = ObsCaptionPacing::Millis;

  explicit ObsCaptionPacer(std::string_view languageCode, ObsCaptionPacing pacing = {});

  // The recognised language changed: a language CEA-608 cannot carry drops what waits.
  void SetLanguage(std::string_view languageCode);
  bool carriesLanguage() const { return carried_; }

  // A result of the recognizer; only a final one is sent.
  void OnResult(std::string_view text, bool isFinal, Millis now);

  // The captions to send now, in order (at most one). Call it often; the captions do not depend
  // on how often, within the minimum time on screen.
  std::vector<std::string> TakeDue(Millis now);

  // When a caption is next due, if one waits.
  std::optional<Millis> nextDue() const;

  // Captions dropped to keep up with the speech, since the start.
  std::uint64_t droppedCaptions() const { return dropped_; }

 private:
  struct Waiting {
    std::string text;
    Millis final = 0;  // when its final came
  };

  void DropBacklog(Millis now);
  Millis FirstSlot(Millis now) const;

  ObsCaptionPacing pacing_;
  bool carried_ = false;
  std::deque<Waiting> waiting_;
  std::optional<Millis> lastSent_;
  std::uint64_t dropped_ = 0;
};

}  // namespace rvx
