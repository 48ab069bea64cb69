#include "keeper/obs/cea608_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace rvx {
namespace {

using ::testing::ElementsAre;

TEST(Cea608TextTest, KeepsWhatCea608CarriesFoldsOtherAccentsAndDropsTheRest) {
  struct Case {
    const char* text;
    const char* fitted;
  };
  const Case cases[] = {
      {"Hello, world! 123 (a+b=c) #1 $5 50% & @home \"quoted\" 'single' ?;:<>/[]", nullptr},
      // Where the basic set has accented letters in ASCII's places, OBS sends these ASCII
      // characters as extended codes: they are carried.
      {"a*b \\ c^d e_f `g` {h} i|j ~k", nullptr},
      // The basic set's, the special set's and the extended sets' characters.
      {"café señor Ñandú ÷ █ ® ° ½ ¿ ™ ¢ £ ♪ à è â ê î ô û", nullptr},
      {"Á É Ó Ú Ü ü ‘ ¡ ’ — © ℠ • “ ”", nullptr},
      {"À Â Ç È Ê Ë ë Î Ï ï Ô Ù ù Û « » Ã ã Í Ì ì Ò ò Õ õ", nullptr},
      {"Ä ä Ö ö ß ¥ ¤ ¦ Å å Ø ø ┌ ┐ └ ┘", nullptr},
      // Other accented letters become their base letters.
      {"Łódź Dvořák Ærø œuvre ğüzel Việt Nam đồng ÿ Ý",
       "Lódz Dvorák AErø oeuvre güzel Viet Nam dong y Y"},
      // Japanese, emoji, other scripts, controls: dropped, never cutting the caption short.
      {"Mixed café 日本 end", "Mixed café end"},
      {"日本語", ""},
      {"thumbs 👍 up 🎉", "thumbs up"},
      {"Привет hello Γειά", "hello"},
      {"bell\a and\x7F del\x01", "bell and del"},
      // White space of every kind folds to single spaces, none at either end.
      {"  one\t\ttwo\r\n three\u00A0four\u3000five \u2003 ", "one two three four five"},
      // Ill-formed UTF-8 is dropped byte by byte.
      {"ok\xC3 \xFF\xFEok\xE2\x82", "ok ok"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FitToCea608(c.text), c.fitted ? c.fitted : c.text);
  }
}

TEST(Cea608TextTest, CutsIntoCaptionsOfTwoRowsOf32Characters) {
  EXPECT_THAT(Cea608Captions(""), ElementsAre());
  EXPECT_THAT(Cea608Captions("Short one"), ElementsAre("Short one"));
  // Exactly a row, then a row and a word.
  EXPECT_THAT(Cea608Captions("abcdefghijklmnopqrstuvwxyz 12345"),
              ElementsAre("abcdefghijklmnopqrstuvwxyz 12345"));
  EXPECT_THAT(Cea608Captions("The quick brown fox jumps over the lazy dog and runs far away"),
              ElementsAre("The quick brown fox jumps over\nthe lazy dog and runs far away"));
  // A third row begins the next caption.
  EXPECT_THAT(Cea608Captions("one two three four five six seven eight nine ten eleven twelve "
                             "thirteen fourteen"),
              ElementsAre("one two three four five six\nseven eight nine ten eleven",
                          "twelve thirteen fourteen"));
  // A word longer than a row is cut at the row's end; characters, not bytes, are counted.
  EXPECT_THAT(Cea608Captions("a " + std::string(40, 'x')),
              ElementsAre("a\n" + std::string(32, 'x'), std::string(8, 'x')));
  std::string accented;
  for (int i = 0; i < 32; ++i) accented += "é";
  EXPECT_THAT(Cea608Captions(accented + " ñ"), ElementsAre(accented + "\nñ"));
  // Two rows of three-byte characters would pass what OBS keeps of a caption: one row each.
  std::string notes;
  for (int i = 0; i < 32; ++i) notes += "♪";
  EXPECT_THAT(Cea608Captions(notes + " " + notes + " ok"), ElementsAre(notes, notes + "\nok"));
}

}  // namespace
}  // namespace rvx
