#include "platform/code_page.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace rvx {
namespace {

TEST(AnsiCodePageWin32, IsTheSystemsJapaneseCodePageBothWays) {
  ASSERT_EQ(GetACP(), 932u) << "the tests run with a Japanese locale (LANG=ja_JP.UTF-8)";
  // "表示ソ" (each ending in the byte of "\"), half-width "ｶﾅ", a backslash.
  const std::string sjis = "\x95\x5C\x8E\xA6\x83\x5C\xB6\xC5\\";
  const std::string utf8 = "表示ソｶﾅ\\";
  EXPECT_EQ(AnsiCodePage().ToUtf8(sjis), utf8);
  EXPECT_EQ(AnsiCodePage().FromUtf8(utf8), sjis);
}

TEST(OpenCodePageWin32, WhatCannotBeConvertedIsReplacedAndTheRestKept) {
  const auto cp932 = OpenCodePage("CP932");
  // 0xA0 is no character; 0x81 starts a pair that the end cuts off; 0x81 0x20 is no pair.
  EXPECT_EQ(cp932->ToUtf8("a\xA0"
                          "b\x81 c\x81"),
            "a\uFFFD"
            "b\uFFFD c\uFFFD");
  // "é" has no CP932 form, not even a look-alike; 0xFF is not UTF-8.
  EXPECT_EQ(cp932->FromUtf8("a\xC3\xA9"
                            "c\xFF"
                            "d"),
            "a?c?d");
  EXPECT_THROW(OpenCodePage("NO-SUCH-CODE-PAGE"), std::runtime_error);
  EXPECT_THROW(OpenCodePage("CP12345"), std::runtime_error);
}

TEST(OpenCodePageWin32, AUtf8SystemPassesBytesThroughBothWays) {
  const auto utf8 = OpenCodePage("CP65001");
  const std::string bytes = "caf\xC3\xA9 \xFF\xFE\x80 end";
  EXPECT_EQ(utf8->ToUtf8(bytes), bytes);
  EXPECT_EQ(utf8->FromUtf8(bytes), bytes);
}

}  // namespace
}  // namespace rvx
