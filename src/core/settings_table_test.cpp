#include "core/settings_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

namespace rvx {
namespace {

// What a row says of itself must hold together: its keys and controls are its
// own, each copy names a key per line, and the "Auto" copies have a place each.
TEST(SettingsTable, EveryKeyAndEveryControlBelongsToOneRow) {
  std::set<std::string> settingsKeys, autoKeys, autoReadKeys;
  std::set<ControlId> controls;
  std::vector<int> places;
  for (const SettingRow& row : SettingsTable()) {
    const int lines = IsLineField(row) ? 3 : 1;
    for (int line = 0; row.settings.stored != Stored::None && line < lines; ++line) {
      EXPECT_TRUE(settingsKeys.insert(std::string(row.settings.keys[line])).second) << row.settings.keys[line];
    }
    if (row.autoCopy.stored != Stored::None) {
      places.push_back(row.autoCopy.place);
      for (int line = 0; line < lines; ++line)
        EXPECT_TRUE(autoKeys.insert(std::string(AutoKeys(row)[line])).second) << AutoKeys(row)[line];
    }
    for (int line = 0; line < 3; ++line) {
      const AutoRead& read = row.autoReads[line];
      if (std::holds_alternative<std::monostate>(read.into)) continue;
      const std::string key(read.key.empty() ? AutoKeys(row)[line] : read.key);
      EXPECT_FALSE(key.empty()) << "an unattended read without a key";
      EXPECT_TRUE(autoReadKeys.insert(key).second) << key;
    }
    if (row.control != ControlId::None) {
      EXPECT_TRUE(controls.insert(row.control).second) << static_cast<int>(row.control);
    }
    EXPECT_EQ(row.control == ControlId::None, row.shown == Shown::Nowhere) << row.settings.keys[0];
    const bool choice = row.settings.stored == Stored::ChoiceIndex;
    EXPECT_EQ(choice, row.shown == Shown::Choice) << row.settings.keys[0];
    EXPECT_EQ(choice, !row.choices.empty()) << row.settings.keys[0];
    EXPECT_EQ(row.shown == Shown::LineBox, IsLineField(row) && row.control != ControlId::None &&
                                               row.shown != Shown::ColorButton)
        << row.settings.keys[0];
  }
  std::ranges::sort(places);
  for (std::size_t i = 0; i < places.size(); ++i) EXPECT_EQ(places[i], static_cast<int>(i) + 1);
}

// Whether `value` is what `expected` says: a value of its own type, or the
// type's zero, off or empty for none.
template <typename Value>
bool IsDefault(const SettingValue& expected, const Value& value) {
  if (std::holds_alternative<std::monostate>(expected)) return value == Value{};
  if constexpr (std::is_same_v<Value, std::string>)
    return std::holds_alternative<std::string_view>(expected) && value == std::get<std::string_view>(expected);
  else
    return std::holds_alternative<Value>(expected) && value == std::get<Value>(expected);
}

// A missing key leaves a field where its struct starts it: the window's and the
// unattended launch's fields start at the defaults their rows carry, line by line.
TEST(SettingsTable, TheSettingsStartAtTheirRowsDefaults) {
  const CaptionSettings window;
  const AutoLaunchSettings unattended;
  for (const SettingRow& row : SettingsTable()) {
    for (int line = 0; line < (IsLineField(row) ? 3 : 1); ++line) {
      VisitField(window, row, line, [&](const auto& value) {
        EXPECT_TRUE(IsDefault(row.byDefault[line], value)) << row.settings.keys[line] << " " << value;
      });
      const AutoRead& read = row.autoReads[line];
      std::visit(
          [&](auto into) {
            if constexpr (!std::is_same_v<decltype(into), std::monostate>) {
              EXPECT_TRUE(IsDefault(read.byDefault, unattended.*into)) << AutoKeys(row)[line] << " " << read.key;
            }
          },
          read.into);
    }
  }
}

// The page's simple pieces: each a flag's or a text's, with a place of its own.
TEST(SettingsTable, EachPagePieceIsAFlagsOrATextsInItsOwnPlace) {
  std::vector<int> places;
  for (const SettingRow& row : SettingsTable()) {
    if (row.page.place == 0) continue;
    places.push_back(row.page.place);
    EXPECT_FALSE(row.page.query.empty()) << row.settings.keys[0];
    EXPECT_TRUE(std::holds_alternative<bool CaptionSettings::*>(row.field) ||
                std::holds_alternative<std::string CaptionSettings::*>(row.field))
        << row.settings.keys[0];
  }
  std::ranges::sort(places);
  for (std::size_t i = 0; i < places.size(); ++i) EXPECT_EQ(places[i], static_cast<int>(i) + 1);
}

}  // namespace
}  // namespace rvx
