/*
 * Fills the launch settings by walking the settings table, where each read names a key and the
 * field it feeds. The field's type picks the string, flag or integer reader.
 */
#include "settings/auto_launch_settings.h"

#include "core/settings_table.h"

namespace rvx {

AutoLaunchSettings ReadAutoLaunchSettings(const SettingsFile& file,
                                          std::string_view defaultChromePath) {
  AutoLaunchSettings s;
  // Set before the loop, because each read passes the field's present value as the fallback for
  // its key.
  s.browserPath = defaultChromePath;
  for (const SettingRow& row : SettingsTable()) {
    for (std::size_t line = 0; line < row.autoReads.size(); ++line) {
      const AutoRead& read = row.autoReads[line];
      // A read without a key of its own takes the row's key at the same index.
      const std::string_view key = read.key.empty() ? AutoKeys(row)[line] : read.key;
      std::visit(
          [&](auto into) {
            using Into = decltype(into);
            if constexpr (std::is_same_v<Into, std::string AutoLaunchSettings::*>)
              s.*into = file.ReadString("Auto", key, s.*into);
            else if constexpr (std::is_same_v<Into, bool AutoLaunchSettings::*>)
              s.*into = file.ReadBool("Auto", key, s.*into);
            else if constexpr (std::is_same_v<Into, std::int32_t AutoLaunchSettings::*>)
              s.*into = file.ReadInteger("Auto", key, s.*into);
          },
          read.into);
    }
  }
  return s;
}

}  // namespace rvx
