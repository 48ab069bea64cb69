/*
 * Checks that a control is shown valid UTF-8 in place of broken stored bytes, and that those bytes
 * come back while its text still equals the shown form.
 */
#include "form/kept_text.h"

#include <gtest/gtest.h>

namespace rvx {
namespace {

TEST(ShownText, ReplacesEveryByteThatStartsNoCharacter) {
  // std::string keeps an embedded NUL, which a plain literal compared as a C string would cut off.
  const struct { std::string bytes, shown; } cases[] = {
      {"plain", "plain"},
      {"日本語", "日本語"},
      {"b\xE9/chrome", "b\uFFFD/chrome"},                  // Latin-1
      {"\x93\xFA\x96\x7B", "\uFFFD\uFFFD\uFFFD{"},          // CP932 日本
      {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},               // an encoded surrogate
      {"\xE6\x97", "\uFFFD\uFFFD"},                          // cut short
      {"", ""},
      {std::string("a\0b", 3), "a\uFFFDb"},               // a NUL would end a Win32 control's text
  };
  for (const auto& c : cases) EXPECT_EQ(ShownText(c.bytes), c.shown) << c.bytes;
}

TEST(KeptText, KeepsTheStoredBytesUntilTheUserChangesTheText) {
  EXPECT_EQ(KeptText("b\uFFFD", "b\xE9"), "b\xE9");
  EXPECT_EQ(KeptText("bé", "b\xE9"), "bé");
  // An emptied control counts as a change, so the stored bytes do not come back.
  EXPECT_EQ(KeptText("", "b\xE9"), "");
  EXPECT_EQ(KeptText("same", "same"), "same");
  EXPECT_EQ(KeptText("typed", "stored"), "typed");
  EXPECT_EQ(KeptText("a\uFFFDb", std::string("a\0b", 3)), std::string("a\0b", 3));
}

}  // namespace
}  // namespace rvx
