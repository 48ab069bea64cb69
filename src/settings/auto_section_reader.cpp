/*
 * Fills the launch settings by walking the settings table: a row lists the fields it feeds, and
 * the type of each member pointer picks a text, flag or integer read. The value a field holds
 * before its read serves as the default for that read, so browserPath must be set before the loop.
 * Numbers that do not parse go to the optional callback, and reading goes on.
 */
#include "settings/auto_section_reader.h"

#include <algorithm>
#include <iterator>

#include "core/settings_table.h"

namespace rvx {

namespace {

// The browser window's size and place: handed to the browser's switches as they are stored.
constexpr std::string AutoLaunchSettings::*kWindowNumbers[] = {
    &AutoLaunchSettings::windowWidth, &AutoLaunchSettings::windowHeight, &AutoLaunchSettings::windowX,
    &AutoLaunchSettings::windowY};

// Hexadecimal counts too: ChromeWidth=0x320 draws no warning and stays the text "0x320".
bool IsWholeNumber(std::string_view text) { return ParseIniInteger(text).has_value(); }

}  // namespace

AutoLaunchSettings ReadAutoLaunchSettings(const SettingsFile& file,
                                          std::string_view defaultChromePath,
                                          const std::function<void(std::string_view)>& warn) {
  AutoLaunchSettings s;
  s.browserPath = defaultChromePath;
  // A stored number that is not one, told with where it stands and what becomes of it.
  const auto checkNumber = [&](std::string_view key, const std::string& text, const std::string& outcome) {
    // Blank text passes silently, and so does a missing integer key, which is read here as "".
    if (warn && text.find_first_not_of(" \t") != std::string::npos && !IsWholeNumber(text))
      warn("\"" + std::string(key) + "=" + text + "\" in the section [Auto] of " + file.path() +
           " is not a whole number; " + outcome + ". Write it in digits, or remove the line for the default.");
  };
  for (const SettingRow& row : SettingsTable()) {
    for (std::size_t line = 0; line < row.autoReads.size(); ++line) {
      const AutoRead& read = row.autoReads[line];
      // An empty key falls back to the row's own key at the same index, so the two lists must stay
      // in step.
      const std::string_view key = read.key.empty() ? AutoKeys(row)[line] : read.key;
      std::visit(
          [&](auto into) {
            using Into = decltype(into);
            if constexpr (std::is_same_v<Into, std::string AutoLaunchSettings::*>) {
              s.*into = file.ReadString("Auto", key, s.*into);
              if (std::ranges::find(kWindowNumbers, into) != std::end(kWindowNumbers))
                checkNumber(key, s.*into, "the browser is given it as it stands and may not use it");
            } else if constexpr (std::is_same_v<Into, bool AutoLaunchSettings::*>) {
              s.*into = file.ReadBool("Auto", key, s.*into);
            } else if constexpr (std::is_same_v<Into, std::int32_t AutoLaunchSettings::*>) {
              // Checked before the field is overwritten, so the message names the default.
              checkNumber(key, file.ReadString("Auto", key, ""), std::to_string(s.*into) + " is used");
              s.*into = file.ReadInteger("Auto", key, s.*into);
            }
          },
          read.into);
    }
  }
  return s;
}

}  // namespace rvx
