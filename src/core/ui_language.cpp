/*
 * Reduces locale variables, locale names and Windows language identifiers to Japanese or English.
 * The environment's variables are tried in order of rank, and the first name found decides alone
 * through the name test, even when it gives English.
 */
#include "core/ui_language.h"

namespace rvx {

UiLanguage UiLanguageOfName(std::string_view name) {
  // Without a separator find_first_of gives npos and the whole name is kept, so "jam" is compared
  // in full and fails.
  const std::string_view language = name.substr(0, name.find_first_of("_-.@"));
  return language == "ja" ? UiLanguage::Japanese : UiLanguage::English;
}

UiLanguage UiLanguageOfEnvironment(const LocaleEnvironment& environment) {
  // An empty entry of LANGUAGE (":ja", a trailing ":") names no language.
  std::string_view languages = environment.language;
  while (!languages.empty()) {
    const std::size_t end = languages.find(':');
    const std::string_view first = languages.substr(0, end);
    if (!first.empty()) return UiLanguageOfName(first);
    languages = end == std::string_view::npos ? std::string_view() : languages.substr(end + 1);
  }
  if (!environment.lcAll.empty()) return UiLanguageOfName(environment.lcAll);
  if (!environment.lcMessages.empty()) return UiLanguageOfName(environment.lcMessages);
  return UiLanguageOfName(environment.lang);
}

UiLanguage UiLanguageOfWindowsLanguageId(std::uint16_t languageId) {
  constexpr std::uint16_t kPrimaryLanguageMask = 0x3FF;
  constexpr std::uint16_t kLangJapanese = 0x11;
  // 0x0411 & 0x3FF is 0x011, Japanese; 0x0412 leaves 0x012, English.
  return (languageId & kPrimaryLanguageMask) == kLangJapanese ? UiLanguage::Japanese : UiLanguage::English;
}

}  // namespace rvx
