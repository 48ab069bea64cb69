// The code pages of both builds against one table: iconv on Linux and the
// system's conversions on Windows must agree on every case.
#include "platform/code_page.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/code_page_test.h"

namespace rvx {
namespace {

struct Conversion {
  const char* what;
  std::string bytes;  // in the code page
  std::string text;   // UTF-8
  bool decodes;       // bytes -> text
  bool encodes;       // text -> bytes
};

const Conversion kCp932[] = {
    {"Japanese and a half-width katakana", "\x93\xFA\x96\x7B\x8C\xEA\xB1", "日本語ｱ", true, true},
    {"trail bytes that are a backslash, half-width kana, a backslash", "\x95\x5C\x8E\xA6\x83\x5C\xB6\xC5\\",
     "表示ソｶﾅ\\", true, true},
    // 0xA0 is no character; 0x81 starts a pair that the end cuts off.
    {"no character, a cut pair", "a\xA0"
                                 "b\x81",
     "a\uFFFD"
     "b\uFFFD",
     true, false},
    // 0x81 0x20 is no pair.
    {"a lead byte before a blank", "a\xA0"
                                   "b\x81 c\x81",
     "a\uFFFD"
     "b\uFFFD c\uFFFD",
     true, false},
    // "é" has no CP932 form, not even a look-alike; 0xFF is not UTF-8.
    {"no CP932 form, not UTF-8", "a?c?d",
     "a\xC3\xA9"
     "c\xFF"
     "d",
     false, true},
    {"an emoji", "a?b?c?d",
     "a\xC3\xA9"
     "b\xF0\x9F\x98\x80"
     "c\xFF"
     "d",
     false, true},
};

TEST(CodePage, Cp932ConvertsAndReplacesWhatItCannot) {
  const std::unique_ptr<CodePage> cp932 = OpenCodePage("CP932");
  for (const Conversion& c : kCp932) {
    SCOPED_TRACE(c.what);
    if (c.decodes) {
      EXPECT_EQ(cp932->ToUtf8(c.bytes), c.text);
    }
    if (c.encodes) {
      EXPECT_EQ(cp932->FromUtf8(c.text), c.bytes);
    }
  }
}

TEST(CodePage, UnicodePassesBytesThroughBothWays) {
  const std::string bytes = "caf\xC3\xA9 \xFF\xFE\x80 end";
  EXPECT_EQ(Utf8CodePageOfTheSystem().ToUtf8(bytes), bytes);
  EXPECT_EQ(Utf8CodePageOfTheSystem().FromUtf8(bytes), bytes);
}

TEST(CodePage, AnUnknownNameIsAnError) {
  for (const char* name : {"NO-SUCH-CODE-PAGE", "CP12345"})
    EXPECT_THROW(OpenCodePage(name), std::runtime_error) << name;
}

}  // namespace
}  // namespace rvx
