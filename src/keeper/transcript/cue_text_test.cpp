/*
 * Checks the cue text functions one by one, without the builder: cleaning, measuring, cutting into
 * pieces and laying out lines, mostly at the exact limits.
 */
#include "keeper/transcript/cue_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace rvx::transcript {
namespace {

using ::testing::ElementsAre;

// The cut sequence gives one U+FFFD for each of its two bytes, the surrogate one for all three.
// The literal before "b" is split because b would otherwise be read as another hex digit of \x85.
TEST(CueText, CleaningKeepsOneLineOfValidText) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"  two\n\nlines\tand\r\ntabs  ", "two lines and tabs"},
      {"\x01\x1F\x7F", ""},
      {"a\xC2\x85" "b", "a b"},                    // NEL, a C1 control
      {"全角\xE3\x80\x80空白", "全角 空白"},     // the ideographic space
      {"bad \xC0\xAF byte", "bad \xEF\xBF\xBD\xEF\xBF\xBD byte"},  // an overlong '/'
      {"cut \xE6\x97", "cut \xEF\xBF\xBD\xEF\xBF\xBD"},
      {"surrogate \xED\xA0\x80", "surrogate \xEF\xBF\xBD"},
      {"--> <b>&amp;", "--> <b>&amp;"},
  };
  for (const Case& c : cases) EXPECT_EQ(CleanRecognisedText(c.in), c.out) << c.in;
}

// In the mixed lines ten half-width and eight full-width characters make 10 + 16 = 26 half
// columns, exactly 2 * 13; an eleventh letter makes 27.
TEST(CueText, ALineIsMeasuredByItsOwnCharacters) {
  const LineLimits limits;
  struct Case {
    std::string line;
    bool fits;
  } cases[] = {
      {std::string(42, 'a'), true},
      {std::string(43, 'a'), false},
      {"\xC3\xA9" + std::string(41, 'e'), true},  // code points, not bytes
      {"一二三四五六七八九十一二三", true},      // 13 full-width
      {"一二三四五六七八九十一二三四", false},
      {"ABCDEFGHIJ一二三四五六七八", true},       // 10 half-width count 5
      {"ABCDEFGHIJK一二三四五六七八", false},
      {"ｱｲｳｴｵｶｷｸｹｺ一二三四五六七八", true},       // half-width kana count half too
  };
  for (const Case& c : cases) EXPECT_EQ(FitsOnLine(c.line, limits), c.fits) << c.line;
}

TEST(CueText, PiecesAreWordsOrCharactersWhereTheScriptHasNoSpaces) {
  const std::vector<TextPiece> pieces = CutIntoPieces("see 日本語OK ok");
  std::vector<std::string> shown;
  // The "_" stands for spaceBefore, so a space lost or invented between pieces shows in the
  // comparison.
  for (const TextPiece& piece : pieces) shown.push_back((piece.spaceBefore ? "_" : "") + piece.text);
  EXPECT_THAT(shown, ElementsAre("see", "_日", "本", "語", "OK", "_ok"));
  shown.clear();
  for (const TextPiece& piece : CutIntoPieces("안녕하세요 여러분")) shown.push_back((piece.spaceBefore ? "_" : "") + piece.text);
  EXPECT_THAT(shown, ElementsAre("안녕하세요", "_여러분"));  // Korean is spaced
}

TEST(CueText, LinesAreFilledAndAWordWiderThanALineIsBroken) {
  LineLimits narrow;
  narrow.lineChars = 10;
  // "three four" fills the ten characters exactly. The 25 letters break into 10, 10 and 5, and "z"
  // joins the last part.
  EXPECT_THAT(LayOutLines(CutIntoPieces("one two three four abcdefghijklmnopqrstuvwxy z"), narrow),
              ElementsAre("one two", "three four", "abcdefghij", "klmnopqrst", "uvwxy z"));
  EXPECT_THAT(LayOutLines(CutIntoPieces("日本語の字幕は十三文字で折り返します"), LineLimits{}),
              ElementsAre("日本語の字幕は十三文字で折", "り返します"));
}

}  // namespace
}  // namespace rvx::transcript
