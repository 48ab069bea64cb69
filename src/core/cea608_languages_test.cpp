/*
 * Checks Cea608CarriesLanguage with codes on both sides of the Latin-script line, with and without
 * region suffixes.
 */
#include "core/cea608_languages.h"

#include <gtest/gtest.h>

namespace rvx {
namespace {

TEST(Cea608LanguagesTest, CarriesLatinScriptLanguagesOnly) {
  for (const char* code : {"en", "en-US", "es", "fr", "de", "pt-BR", "it", "nl", "pl", "tr", "vi",
                           "sv", "EN_gb", "haw", "fil"})
    EXPECT_TRUE(Cea608CarriesLanguage(code)) << code;
  // "e" and "english" show that the part before the separator must match whole.
  for (const char* code : {"ja", "zh-CN", "zh-TW", "ko", "ru", "uk", "el", "ar", "he", "hi", "th",
                           "ka", "hy", "sr", "", "xx", "e", "english"})
    EXPECT_FALSE(Cea608CarriesLanguage(code)) << code;
}

}  // namespace
}  // namespace rvx
