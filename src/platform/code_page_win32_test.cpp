/*
 * Supplies the shared tests with UTF-8 opened by number, and checks the ANSI code page in both
 * directions.
 */
#include "platform/code_page.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>

#include "platform/code_page_test.h"

namespace rvx {

const CodePage& Utf8CodePageOfTheSystem() {
  static const std::unique_ptr<CodePage> utf8 = OpenCodePage("CP65001");
  return *utf8;
}

namespace {

TEST(AnsiCodePageWin32, IsTheSystemsJapaneseCodePageBothWays) {
  ASSERT_EQ(GetACP(), 932u) << "the tests run with a Japanese locale (LANG=ja_JP.UTF-8)";
  // 0x5C ends two of these pairs, so handling bytes singly would yield stray backslashes.
  const std::string sjis = "\x95\x5C\x8E\xA6\x83\x5C\xB6\xC5\\";
  const std::string utf8 = "表示ソｶﾅ\\";
  EXPECT_EQ(AnsiCodePage().ToUtf8(sjis), utf8);
  EXPECT_EQ(AnsiCodePage().FromUtf8(utf8), sjis);
}

}  // namespace
}  // namespace rvx
