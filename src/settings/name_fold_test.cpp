/*
 * Checks FoldName on two tables of UTF-8 byte strings: one expects both spellings of a name to
 * fold to the upper one, the other expects characters without a mapping and malformed bytes to
 * come back as they went in.
 */
#include "settings/name_fold.h"

#include <gtest/gtest.h>

namespace rvx {
namespace {

TEST(FoldName, NamesDifferingOnlyInCaseFoldAlike) {
  // Some literals are split because a hex escape takes in the hex digits after it: "\xB3d" would
  // be read as the single escape B3D.
  const struct {
    const char* lower;
    const char* upper;
  } cases[] = {
      {"settings", "SETTINGS"},
      {"bgColor1", "BGCOLOR1"},
      {"\xC3\xA4rger \xC3\xBF", "\xC3\x84RGER \xC5\xB8"},  // ärger ÿ
      {"\xC5\x82\xC3\xB3"
       "d\xC5\xBA",
       "\xC5\x81\xC3\x93"
       "D\xC5\xB9"},  // łódź
      {"\xCF\x83\xCE\xBF\xCF\x86\xCF\x8C\xCF\x82",
       "\xCE\xA3\xCE\x9F\xCE\xA6\xCE\x8C\xCE\xA3"},  // σοφός
      {"\xD1\x91\xD0\xB6", "\xD0\x81\xD0\x96"},      // ёж
      {"\xEF\xBD\x93\xEF\xBD\x85\xEF\xBD\x94",
       "\xEF\xBC\xB3\xEF\xBC\xA5\xEF\xBC\xB4"},  // full-width set
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FoldName(c.lower), c.upper) << c.lower;
    EXPECT_EQ(FoldName(c.upper), c.upper) << c.upper;
  }
}

TEST(FoldName, LeavesOtherCharactersAndInvalidBytesAlone) {
  const struct {
    // A std::string with an explicit length, since a plain literal would end at the zero byte in
    // "x\0y".
    std::string text;
    std::string folded;
  } cases[] = {
      {"\xC3\x9F", "\xC3\x9F"},                                  // sharp s has no single upper case
      {"\xC4\xB1", "\xC4\xB1"},                                  // dotless i
      {"\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC"},  // 日本
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"a\xFF"
       "b\xC3",
       "A\xFF"
       "B\xC3"},
      {"\xE0\x80\xAF", "\xE0\x80\xAF"},  // overlong
      {std::string("x\0y", 3), std::string("X\0Y", 3)},
  };
  for (const auto& c : cases) EXPECT_EQ(FoldName(c.text), c.folded) << c.text;
}

}  // namespace
}  // namespace rvx
