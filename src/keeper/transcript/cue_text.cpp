/*
 * Turns recognised text into lines for a cue, keeping nothing between calls. CleanRecognisedText
 * comes first: its valid UTF-8 with single spaces is what the other functions expect.
 * CutIntoPieces then splits the text where a break is allowed, and LayOutLines packs the pieces,
 * asking FitsOnLine about each longer candidate. SpokenLength measures the same text for sharing
 * out time, not width.
 */
#include "keeper/transcript/cue_text.h"

#include "core/utf8.h"

namespace rvx::transcript {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Calls visit(c, bytes) for each character of valid UTF-8.
template <typename Visit>
void ForEachCharacter(std::string_view text, Visit visit) {
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = 0;
    std::size_t length = DecodeUtf8(text, i, c);
    if (length == 0) length = 1;  // Not reached for cleaned text; steps over a stray byte.
    visit(c, text.substr(i, length));
    i += length;
  }
}

// Takes in DEL and the C1 controls, so NEL (U+0085) separates words as a newline does.
bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace

// The line and paragraph separators, U+2028 and U+2029, lie outside IsControl's ranges and would
// otherwise stay in a cue's line.
bool IsWordSpace(char32_t c) { return c == ' ' || c == 0x3000 || c == 0x2028 || c == 0x2029; }

// The gap between U+FF60 and U+FFE0 leaves out half-width katakana, which count as one column.
bool IsFullWidth(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) ||   // Hangul initial consonants
         (c >= 0x2E80 && c <= 0x303E) ||   // CJK radicals, symbols and punctuation
         (c >= 0x3041 && c <= 0x33FF) ||   // kana, bopomofo, CJK compatibility
         (c >= 0x3400 && c <= 0x4DBF) ||   // CJK extension A
         (c >= 0x4E00 && c <= 0x9FFF) ||   // CJK unified ideographs
         (c >= 0xA000 && c <= 0xA4CF) ||   // Yi
         (c >= 0xAC00 && c <= 0xD7A3) ||   // Hangul syllables
         (c >= 0xF900 && c <= 0xFAFF) ||   // CJK compatibility ideographs
         (c >= 0xFE30 && c <= 0xFE4F) ||   // CJK compatibility forms
         (c >= 0xFF00 && c <= 0xFF60) ||   // full-width forms
         (c >= 0xFFE0 && c <= 0xFFE6) ||   // full-width signs
         (c >= 0x20000 && c <= 0x3FFFD);   // CJK extensions B and later
}

// Full-width punctuation and Latin letters break anywhere too; only these two Hangul ranges are
// held back.
bool BreaksAnywhere(char32_t c) {
  const bool hangul = (c >= 0x1100 && c <= 0x115F) || (c >= 0xAC00 && c <= 0xD7A3);
  return IsFullWidth(c) && !hangul;
}

std::string CleanRecognisedText(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  bool pendingSpace = false;
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = 0;
    std::size_t length = DecodeUtf8(text, i, c);
    // An undecodable byte is replaced alone and stepped over by one, while a surrogate that
    // decodes is replaced once for its whole sequence.
    if (length == 0 || IsSurrogate(c)) c = kReplacement;
    i += length == 0 ? 1 : length;
    if (IsControl(c) || IsWordSpace(c)) {
      // The space is only noted here and written before the next visible character, so runs fold
      // into one and spaces at either end vanish.
      pendingSpace = !clean.empty();
      continue;
    }
    if (pendingSpace) clean += ' ';
    pendingSpace = false;
    AppendUtf8(clean, c);
  }
  return clean;
}

std::vector<TextPiece> CutIntoPieces(std::string_view cleanText) {
  std::vector<TextPiece> pieces;
  bool spaceSeen = false;
  bool inWord = false;
  ForEachCharacter(cleanText, [&](char32_t c, std::string_view bytes) {
    if (IsWordSpace(c) || IsControl(c)) {
      spaceSeen = !pieces.empty();
      inWord = false;
    } else if (BreaksAnywhere(c)) {
      pieces.push_back({std::string(bytes), spaceSeen});
      spaceSeen = false;
      inWord = false;
    } else {
      // inWord says whether the last piece may still grow. A character that breaks anywhere clears
      // it, so the "OK" in "語OK" starts a new piece with no space before it.
      if (!inWord) pieces.push_back({std::string(), spaceSeen});
      pieces.back().text += bytes;
      spaceSeen = false;
      inWord = true;
    }
  });
  return pieces;
}

bool FitsOnLine(std::string_view line, const LineLimits& limits) {
  std::size_t characters = 0;
  std::size_t halfColumns = 0;
  bool wide = false;
  ForEachCharacter(line, [&](char32_t c, std::string_view) {
    ++characters;
    const bool full = IsFullWidth(c);
    halfColumns += full ? 2 : 1;
    wide = wide || full;
  });
  // One full-width character changes the measure for the whole line: 30 letters fit in 42, but
  // with one kanji added they make 32 half columns, over 26. So a line must be measured again as a
  // whole after each addition.
  if (wide) return halfColumns <= 2 * static_cast<std::size_t>(limits.wideLineChars);
  return characters <= static_cast<std::size_t>(limits.lineChars);
}

// Does not look at limits.lines: it returns as many lines as the text needs, and the caller must
// compare the count.
std::vector<std::string> LayOutLines(const std::vector<TextPiece>& pieces, const LineLimits& limits) {
  std::vector<std::string> lines;
  std::string line;
  for (const TextPiece& piece : pieces) {
    if (piece.text.empty()) continue;
    std::string candidate = line;
    if (!line.empty() && piece.spaceBefore) candidate += ' ';
    candidate += piece.text;
    if (FitsOnLine(candidate, limits)) {
      line = std::move(candidate);
      continue;
    }
    if (!line.empty()) lines.push_back(std::move(line));
    // A moved-from string has no specified content, so it is cleared before reuse.
    line.clear();
    if (FitsOnLine(piece.text, limits)) {
      line = piece.text;
      continue;
    }
    // Wider than a line: broken between its characters.
    ForEachCharacter(piece.text, [&](char32_t, std::string_view bytes) {
      std::string longer = line;
      longer += bytes;
      // The first character is taken even if it alone is too wide, so no empty line is pushed.
      // What remains in line stays open for the next piece.
      if (line.empty() || FitsOnLine(longer, limits)) {
        line = std::move(longer);
      } else {
        lines.push_back(std::move(line));
        line = std::string(bytes);
      }
    });
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

// A full-width character counts one here, not two: "see 日本" gives 5.
std::size_t SpokenLength(std::string_view cleanText) {
  std::size_t length = 0;
  ForEachCharacter(cleanText, [&](char32_t c, std::string_view) {
    if (!IsWordSpace(c)) ++length;
  });
  return length;
}

}  // namespace rvx::transcript
