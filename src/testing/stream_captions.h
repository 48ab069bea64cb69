// The closed captions in an FLV file of an H.264 stream, as OBS embeds them: in each video tag's
// NAL units, SEI messages of payload type 4 (ATSC A/53 "GA94" user data) carry cc_data byte
// pairs, whose CEA-608 field-1 pairs hold channel CC1's characters and commands. ffmpeg 5.1
// ignores OBS's SEI (it comes after the slice), so the tests that check what reached the stream
// read it with this. Pure: bytes in, captions out.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace rvx::testing {

// One CEA-608 byte pair of field 1 (parity bits still on), at the stream time of its frame
// (its presentation time, milliseconds).
struct Cea608Pair {
  std::uint8_t first = 0;
  std::uint8_t second = 0;
  std::int64_t milliseconds = 0;
  bool operator==(const Cea608Pair&) const = default;
};
inline void PrintTo(const Cea608Pair& pair, std::ostream* out) {
  *out << std::hex << int(pair.first) << ' ' << int(pair.second) << std::dec << " at " << pair.milliseconds << " ms";
}

// A caption as a viewer sees it: its rows (trimmed, joined by '\n', UTF-8) and the stream time it
// appeared at: a pop-on caption's End Of Caption, a roll-up or paint-on line's first character.
struct StreamCaption {
  std::string text;
  std::int64_t milliseconds = 0;
  bool operator==(const StreamCaption&) const = default;
};
inline void PrintTo(const StreamCaption& caption, std::ostream* out) {
  *out << caption.milliseconds << " ms: \"" << caption.text << "\"";
}

// The valid field-1 pairs of the FLV file's video, in the file's order. Throws
// std::runtime_error on what is no FLV file; a last tag cut short (a stream that ended abruptly)
// is left out.
std::vector<Cea608Pair> Cea608PairsOfFlv(std::string_view flv);

// CC1's captions in the pairs: basic, special and extended characters, mid-row codes, preamble
// address codes and tab offsets; pop-on (RCL/EOC), roll-up (RU2-RU4, CR) and paint-on (RDC);
// backspace, delete to end of row, erasing either memory; the second of a repeated command is
// ignored, as the standard sends them twice. CC2's and the text mode's pairs are skipped. A
// screen erased or left blank is no caption.
std::vector<StreamCaption> Cea608Captions(const std::vector<Cea608Pair>& pairs);

// Both: the captions of an FLV file.
std::vector<StreamCaption> StreamCaptionsOfFlv(std::string_view flv);

}  // namespace rvx::testing
