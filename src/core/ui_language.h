// Which language RVX speaks to the person: Japanese where the user's interface
// language is Japanese, English for everyone else. Each front end and the
// caption keeper read the system's setting and hand it here, so all choose alike.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rvx {

enum class UiLanguage { Japanese, English };

// A language tag or locale name: "ja", "ja_JP.UTF-8", "ja-JP", "ja_JP@euro"
// are Japanese; "C", "en_US", "" and anything else are English.
UiLanguage UiLanguageOfName(std::string_view name);

// The locale variables of a POSIX environment, empty when unset.
struct LocaleEnvironment {
  std::string language;    // LANGUAGE: a list of names separated by ":", best first
  std::string lcAll;       // LC_ALL
  std::string lcMessages;  // LC_MESSAGES
  std::string lang;        // LANG
};

// The interface language as Qt reads it: the first name of LANGUAGE; without
// one, the messages locale (LC_ALL over LC_MESSAGES over LANG).
UiLanguage UiLanguageOfEnvironment(const LocaleEnvironment& environment);

// A Windows language identifier (GetUserDefaultUILanguage): Japanese when its
// primary language is LANG_JAPANESE, whatever the sublanguage.
UiLanguage UiLanguageOfWindowsLanguageId(std::uint16_t languageId);

}  // namespace rvx
