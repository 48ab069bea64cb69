#include "core/settings_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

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

}  // namespace
}  // namespace rvx
