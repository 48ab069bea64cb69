// The transcript's two file formats, WebVTT and SRT, one cue at a time, so that a file can grow
// by whole cues while the captions run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "keeper/transcript/cue_builder.h"

namespace rvx::transcript {

// A moment in the local time of the machine, to the second.
struct LocalTime {
  int year = 1970;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// The name of a caption start's pair of files without the extension:
// RVX-captions_YYYY-MM-DD_HH-MM-SS.
std::string TranscriptFileStem(const LocalTime& start);

// HH:MM:SS.mmm (WebVTT) or HH:MM:SS,mmm (SRT) from milliseconds; hours beyond 99 take more digits.
std::string SubtitleTimestamp(Millis time, char millisecondSeparator);

// The start of a WebVTT file: the signature line, and a note giving the local time of the start
// and the recognised language.
std::string WebVttHeader(const LocalTime& start, std::string_view language);
// One cue block, ending in its blank line; text escaped (&, <, >), so no "-->" can appear in it.
// An empty string for a cue without text.
std::string WebVttCue(const Cue& cue);
// A note where text reports were lost on the way, so that a reader knows the words are missing.
std::string WebVttLostReportsNote(std::uint64_t count);

// One SRT cue block numbered `number` (from 1), ending in its blank line. SRT has no escapes:
// the text is written as recognised, except that "-->" becomes "-- >" so that no text line can
// be taken for a timing line. An empty string for a cue without text.
std::string SrtCue(std::uint64_t number, const Cue& cue);

}  // namespace rvx::transcript
