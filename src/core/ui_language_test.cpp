/*
 * Checks the choice between Japanese and English with tables of inputs and expected results: whole
 * environments first, then single names and Windows identifiers.
 */
#include "core/ui_language.h"

#include <gtest/gtest.h>

namespace rvx {
namespace {

constexpr UiLanguage J = UiLanguage::Japanese;
constexpr UiLanguage E = UiLanguage::English;

TEST(UiLanguage, FollowsTheFirstLanguageTheEnvironmentNames) {
  // The four strings of a row fill LANGUAGE, LC_ALL, LC_MESSAGES and LANG by position. Reordering
  // the struct's fields would still compile and change what the rows test.
  const struct {
    LocaleEnvironment environment;
    UiLanguage expected;
  } cases[] = {
      {{"", "", "", "ja_JP.UTF-8"}, J},
      {{"", "", "", "en_US.UTF-8"}, E},
      {{"", "", "", ""}, E},  // nothing set: the C locale
      {{"", "", "", "C.UTF-8"}, E},
      {{"", "", "", "ja"}, J},
      {{"", "", "", "ja_JP@cjknarrow"}, J},
      {{"", "", "", "jv_ID.UTF-8"}, E},  // Javanese starts with "j" too
      {{"", "", "ja_JP.UTF-8", "en_US.UTF-8"}, J},  // messages over LANG
      {{"", "de_DE.UTF-8", "ja_JP.UTF-8", "ja_JP.UTF-8"}, E},  // LC_ALL over both
      {{"", "ja_JP.eucJP", "", "en_GB.UTF-8"}, J},
      {{"ja:en", "", "", "en_US.UTF-8"}, J},  // LANGUAGE over every locale variable
      {{"en_GB:ja", "ja_JP.UTF-8", "", "ja_JP.UTF-8"}, E},  // only its first entry counts
      {{":ja_JP", "", "", "en_US.UTF-8"}, J},  // an empty entry names nothing
      {{":", "", "", "ja_JP.UTF-8"}, J},
      {{"fr", "", "", "ja_JP.UTF-8"}, E},
  };
  for (const auto& c : cases) {
    const LocaleEnvironment& e = c.environment;
    // The rows have no names, so a failure prints all four variables to tell which one it was.
    EXPECT_EQ(UiLanguageOfEnvironment(e), c.expected)
        << "LANGUAGE=" << e.language << " LC_ALL=" << e.lcAll << " LC_MESSAGES=" << e.lcMessages
        << " LANG=" << e.lang;
  }
}

TEST(UiLanguage, NamesAndWindowsLanguageIds) {
  for (const char* name : {"ja", "ja-JP", "ja_JP", "ja_JP.UTF-8"}) EXPECT_EQ(UiLanguageOfName(name), J) << name;
  // "jam" begins with "ja" but has no separator after it, so it must not pass for Japanese.
  for (const char* name : {"", "C", "POSIX", "en", "en-US", "jam", "zh-CN"})
    EXPECT_EQ(UiLanguageOfName(name), E) << name;
  // 0x0411 and 0x0011 share the low ten bits 0x011 and differ only in the sublanguage above them.
  const struct {
    std::uint16_t id;
    UiLanguage expected;
  } ids[] = {{0x0411, J}, {0x0011, J}, {0x0409, E}, {0x0809, E}, {0x0804, E}, {0x0412, E}, {0x0000, E}};
  for (const auto& c : ids) EXPECT_EQ(UiLanguageOfWindowsLanguageId(c.id), c.expected) << std::hex << c.id;
}

}  // namespace
}  // namespace rvx
