/*
 * Checks decoding and encoding against literal bytes: which mark selects which encoding, how
 * surrogates travel both ways, and what becomes of input that cannot be converted. The first test
 * uses a pass-through code page because some of its cases have no mark; the others work on UTF-16,
 * where the code page passed in is not consulted.
 */
#include "settings/text_encoding.h"

#include <gtest/gtest.h>

namespace rvx {
namespace {

using namespace std::string_literals;

// A code page that hands bytes through, so the cases show what the mark decides
// whatever the system's own code page is.
class BytesAsText final : public CodePage {
 public:
  std::string ToUtf8(std::string_view bytes) const override { return std::string(bytes); }
  std::string FromUtf8(std::string_view text) const override { return std::string(text); }
};

TEST(DecodeText, TheMarkDecidesTheEncoding) {
  // Cases with zero bytes need the s suffix, since a plain literal would end at the first one when
  // made a std::string.
  const struct {
    std::string bytes;
    TextEncoding encoding;
    std::string text;
  } cases[] = {
      {"[A]\xC3\xA9", TextEncoding::CodePage, "[A]\xC3\xA9"},
      {"\xEF\xBB\xBF[A]\xC3\xA9", TextEncoding::Utf8Bom, "[A]\xC3\xA9"},
      {"\xFF\xFE[\0\xE9\0"s, TextEncoding::Utf16LeBom, "[\xC3\xA9"},
      {"\xFE\xFF\0[\0\xE9"s, TextEncoding::Utf16BeBom, "[\xC3\xA9"},
      {"\xEF\xBB", TextEncoding::CodePage, "\xEF\xBB"},
      {"", TextEncoding::CodePage, ""},
  };
  const BytesAsText codePage;
  for (const auto& c : cases) {
    const DecodedText decoded = DecodeText(c.bytes, codePage);
    EXPECT_EQ(decoded.encoding, c.encoding) << c.bytes;
    EXPECT_EQ(decoded.text, c.text) << c.bytes;
  }
}

TEST(DecodeText, Utf16SurrogatesPairUpAndLoneOnesSurviveTheRoundTrip) {
  // U+1F600 as a pair, then a lone high and a lone low surrogate.
  const std::string bytes =
      "\xFF\xFE\x3D\xD8\x00\xDE"
      "a\0\x3D\xD8"
      "b\0\x00\xDE"s;
  const DecodedText decoded = DecodeText(bytes, AnsiCodePage());
  EXPECT_EQ(decoded.text,
            "\xF0\x9F\x98\x80"
            "a\xED\xA0\xBD"
            "b\xED\xB8\x80");
  EXPECT_EQ(EncodeText(decoded.text, decoded.encoding, AnsiCodePage()), bytes);
}

TEST(DecodeText, AnOddLastUtf16ByteBecomesAReplacementCharacter) {
  // After the mark, 00 61 is the letter a and the single 01 left over becomes U+FFFD, which is EF
  // BF BD in UTF-8.
  EXPECT_EQ(DecodeText("\xFE\xFF\0a\x01"s, AnsiCodePage()).text, "a\xEF\xBF\xBD");
}

TEST(EncodeText, BytesThatAreNotUtf8BecomeOneReplacementEachInUtf16) {
  // The literal is split before b because \xC3b would be read as one longer hex escape.
  EXPECT_EQ(EncodeText("a\xFF\xC3"
                       "b",
                       TextEncoding::Utf16LeBom, AnsiCodePage()),
            "\xFF\xFE"
            "a\0\xFD\xFF\xFD\xFF"
            "b\0"s);
  EXPECT_EQ(EncodeText("\xF0\x9F\x98\x80", TextEncoding::Utf16BeBom, AnsiCodePage()),
            "\xFE\xFF\xD8\x3D\xDE\x00"s);
}

}  // namespace
}  // namespace rvx
