#include "platform/code_page.h"

#include <gtest/gtest.h>

namespace rvx {
namespace {

TEST(AnsiCodePage, PassesBytesThroughBothWays) {
  const std::string bytes = "caf\xC3\xA9 \xFF\xFE\x80 end";
  EXPECT_EQ(AnsiCodePage().ToUtf8(bytes), bytes);
  EXPECT_EQ(AnsiCodePage().FromUtf8(bytes), bytes);
}

TEST(OpenCodePage, Cp932ConvertsJapaneseBothWays) {
  const auto cp932 = OpenCodePage("CP932");
  // "日本語" and a half-width katakana "ｱ".
  const std::string sjis = "\x93\xFA\x96\x7B\x8C\xEA\xB1";
  const std::string utf8 = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xEF\xBD\xB1";
  EXPECT_EQ(cp932->ToUtf8(sjis), utf8);
  EXPECT_EQ(cp932->FromUtf8(utf8), sjis);
}

TEST(OpenCodePage, WhatCannotBeConvertedIsReplacedAndTheRestKept) {
  const auto cp932 = OpenCodePage("CP932");
  // 0xA0 is no character; 0x81 starts a pair that the end cuts off.
  EXPECT_EQ(cp932->ToUtf8("a\xA0"
                          "b\x81"),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD");
  // "é" and an emoji have no CP932 form; 0xFF is not UTF-8.
  EXPECT_EQ(cp932->FromUtf8("a\xC3\xA9"
                            "b\xF0\x9F\x98\x80"
                            "c\xFF"
                            "d"),
            "a?b?c?d");
}

TEST(OpenCodePage, AnUnknownNameIsAnError) {
  EXPECT_THROW(OpenCodePage("NO-SUCH-CODE-PAGE"), std::runtime_error);
}

}  // namespace
}  // namespace rvx
