/*
 * Checks the colour and text encoders against tables of literal results, then checks the font name
 * functions against one another. The later tests state laws instead of results: encoding twice
 * changes nothing, the patches leave an encoded name alone, and a saved name can be read back.
 */
#include "core/value_encoders.h"

#include <gtest/gtest.h>

#include <string>

namespace rvx {
namespace {

using namespace std::string_literals;

TEST(ColorToWebHex, SwapsRedAndBlueAndDropsTheTopByte) {
  // -16777201 is 0xFF00000F in 32 bits: the FF on top is dropped and the low byte 0F comes out
  // first, giving "#0F0000".
  const struct { Color color; const char* hex; } cases[] = {
      {65280, "#00FF00"},    {0, "#000000"},       {255, "#FF0000"},      {16711680, "#0000FF"},
      {12615744, "#4080C0"}, {-1, "#FFFFFF"},      {-16777201, "#0F0000"}, {0x00ABCDEF, "#EFCDAB"},
  };
  for (const auto& c : cases) EXPECT_EQ(ColorToWebHex(c.color), c.hex) << c.color;
}

TEST(UrlEncodeText, EscapesAllButTheUnreservedCharacters) {
  // The s suffix keeps what follows an embedded NUL. A plain literal would end there, and the row
  // would pass without the encoder having to stop.
  const struct { std::string text; const char* encoded; } cases[] = {
      {"", ""},
      {"AZaz09!$'()*-.@_", "AZaz09!$'()*-.@_"},
      {"a b", "a+b"},
      {"%+&#/~\\=?:;,\"<>[]^`{|}", "%25%2B%26%23%2F%7E%5C%3D%3F%3A%3B%2C%22%3C%3E%5B%5D%5E%60%7B%7C%7D"},
      {"\x01\t\r\n\x7F", "%01%09%0D%0A%7F"},
      {"メイリオ", "%E3%83%A1%E3%82%A4%E3%83%AA%E3%82%AA"},
      {"é€", "%C3%A9%E2%82%AC"},
      {"\U0001F600", "%F0%9F%98%80"},  // beyond U+FFFF: one four-byte sequence
      {"ab\0cd"s, "ab"},               // the walk ends at NUL
      {"\0"s, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(UrlEncodeText(c.text), c.encoded) << c.text;
}

TEST(UrlEncodeText, EscapesInvalidUtf8ByteByByteAndKeepsTheRest) {
  // A hex escape takes in every hex digit after it, so the literals are split before an "a".
  const struct { std::string text; const char* encoded; } cases[] = {
      {"\xFF" "a", "%FFa"},                 // a byte that never starts a character
      {"\xE3\x81" "a b", "%E3%81a+b"},      // a character cut short
      {"\xED\xA0\x80" "x", "%ED%A0%80x"},   // an encoded lone surrogate
      {"\xC0\x80", "%C0%80"},               // an overlong NUL is not the end
      {"\x80\x80", "%80%80"},               // stray continuation bytes
  };
  for (const auto& c : cases) EXPECT_EQ(UrlEncodeText(c.text), c.encoded);
}

TEST(FontNameForms, FollowTheirTables) {
  // Selecting changes "+" and leaves spaces, saving does the reverse, and both turn a backslash
  // into "%5C".
  const struct { std::string name, encoded, onSelect, onSave; } cases[] = {
      {"MS GOTHIC", "MS%20GOTHIC", "MS GOTHIC", "MS%20GOTHIC"},
      {"メイリオ", "%E3%83%A1%E3%82%A4%E3%83%AA%E3%82%AA", "メイリオ", "メイリオ"},
      {"ＭＳ Ｐゴシック",
       "%EF%BC%AD%EF%BC%B3%20%EF%BC%B0%E3%82%B4%E3%82%B7%E3%83%83%E3%82%AF", "ＭＳ Ｐゴシック",
       "ＭＳ%20Ｐゴシック"},
      {"A+B C", "A%2BB%20C", "A%20B C", "A+B%20C"},
      {"100%", "100%", "100%", "100%"},
      {"MS%20GOTHIC", "MS%20GOTHIC", "MS%20GOTHIC", "MS%20GOTHIC"},
      {"C:\\x", "C%3A%5Cx", "C:%5Cx", "C:%5Cx"},
      {"a\\ +b", "a%5C%20%2Bb", "a%5C %20b", "a%5C%20+b"},
      {"", "", "", ""},
      {"Ta\0homa"s, "Ta", "Ta\0homa"s, "Ta\0homa"s},  // only the encoder stops at NUL
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EncodeFontName(c.name), c.encoded);
    EXPECT_EQ(PatchFontNameOnSelect(c.name), c.onSelect);
    EXPECT_EQ(PatchFontNameOnSave(c.name), c.onSave);
  }
}

TEST(FontNameForms, EncodingIsStableUnderItselfAndThePatches) {
  for (const std::string name : {"MS GOTHIC", "A+B C", "100%", "%2520", "C:\\x y", "ＭＳ Ｐゴシック",
                                 "%", "%%25", "a%2Bb", "\xFF%20"}) {
    SCOPED_TRACE(name);
    const std::string once = EncodeFontName(name);
    // "MS%20GOTHIC" first becomes "MS%2520GOTHIC"; turning "%25" back into "%" then restores it.
    EXPECT_EQ(EncodeFontName(once), once);
    EXPECT_EQ(PatchFontNameOnSelect(once), once);
    EXPECT_EQ(PatchFontNameOnSave(once), once);
    // Saving first must not alter the URL form: "A+B C" and its saved "A+B%20C" both encode to
    // "A%2BB%20C".
    EXPECT_EQ(EncodeFontName(PatchFontNameOnSave(name)), once);
  }
}

TEST(FontNameForms, ASavedNameGivesBackTheNameInEitherForm) {
  // In "100%" and "50%-" no two hex digits follow the percent sign, so decoding leaves it as it
  // is.
  for (const std::string name : {"MS GOTHIC", "C:\\x y", "ＭＳ Ｐゴシック", "Zeta  Sans", "100%", "50%-", "A&B", ""}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(FontNameOfSaved(PatchFontNameOnSave(name)), name);
    EXPECT_EQ(FontNameOfSaved(PatchFontNameOnSave(EncodeFontName(name))), name);
  }
}

}  // namespace
}  // namespace rvx
