// The text of subtitle cues: recognised text cleaned for a cue, cut into words, and laid out in
// lines no wider than a viewer can read at a glance.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rvx::transcript {

// How much a cue may hold on screen. A line holding any full-width character (Japanese,
// Chinese, Korean) is measured in full-width characters, a half-width one counting half;
// any other line in characters (Unicode code points).
struct LineLimits {
  int lines = 2;
  int lineChars = 42;
  int wideLineChars = 13;
};

// The text as a cue may show it: invalid UTF-8 becomes U+FFFD (nothing throws, no byte is
// passed on unchecked), control characters (newlines, tabs) and runs of spaces become one
// space, and spaces at either end go.
std::string CleanRecognisedText(std::string_view text);

// Whether c takes two columns (East Asian wide and full-width characters).
bool IsFullWidth(char32_t c);
// Whether c separates words (a space, also the ideographic one).
bool IsWordSpace(char32_t c);
// Whether a line may break before and after c: the characters of scripts written without spaces
// (Chinese, Japanese). Korean is full-width but spaced, so it breaks between words.
bool BreaksAnywhere(char32_t c);

// The smallest unit a cue may be broken at: a word where the script has spaces, one character
// where it has none.
struct TextPiece {
  std::string text;
  bool spaceBefore = false;  // A space stood between this piece and the one before.
};
// The pieces of cleaned text, in order.
std::vector<TextPiece> CutIntoPieces(std::string_view cleanText);

// Whether one line of text keeps the limit on its width.
bool FitsOnLine(std::string_view line, const LineLimits& limits);

// The pieces laid out greedily in lines, each within the width; a piece wider than a line is
// broken between its characters. Empty pieces lay out as no line.
std::vector<std::string> LayOutLines(const std::vector<TextPiece>& pieces, const LineLimits& limits);

// The number of characters (code points) in valid UTF-8, spaces left out: the measure of how
// long a text takes to say.
std::size_t SpokenLength(std::string_view cleanText);

}  // namespace rvx::transcript
