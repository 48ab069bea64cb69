// Every setting RVX keeps, one row each: the field it fills, its key in the
// settings file's "Settings" section and in its "Auto" section with how each
// copy is stored, what the unattended launch reads of it, the control that
// shows it, its default, and the piece of the caption page's address it gives
// by itself. The window's copying of the shared settings, the loading and the
// saving of the file, the unattended launch's reading and the address's simple
// pieces all walk this one table, so a new setting is a new row (README.md,
// "Adding a setting").
//
// The defaults are written once, in setting_defaults.h: the rows carry them, and
// CaptionSettings (the window) and AutoLaunchSettings (the unattended launch)
// start their fields at them; a missing key leaves a field at its default.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "core/auto_launch_settings.h"
#include "core/caption_settings.h"
#include "core/control_id.h"

namespace rvx {

// A field of the settings, or of each caption line's style. None: the row
// stores something that is no field (the first-run marker, the font box's text).
using SettingField = std::variant<std::monostate, std::int32_t CaptionSettings::*, bool CaptionSettings::*,
                                  std::string CaptionSettings::*, std::int32_t LineStyle::*,
                                  std::string LineStyle::*>;

// A setting's default: a whole number, a flag or a text. None: zero, off or empty.
using SettingValue = std::variant<std::monostate, std::int32_t, bool, std::string_view>;

// How one copy of a setting is written in the settings file.
enum class Stored {
  None,          // no copy in this section
  Number,        // a whole number in decimal; a stored hexadecimal one reads too
  Flag,          // 0 or 1; any stored whole number but 0 reads as set
  Text,          // the text as it is
  ChoiceIndex,   // the checked item's index; a stored one outside -1 .. the last item reads as the nearest
  ChoiceName,    // the checked item's name from the row's `choices`; none checked writes no key
  WebColor,      // "#RRGGBB" of the colour
  LanguageCode,  // the language's code as the caption page takes it ("ja")
  PageFontName,  // the font name as the page takes it (PatchFontNameOnSave)
  FontBoxText,   // the text the font box shows, URL-encoded; the save is handed it
  FirstRunMark,  // always 1; a file without it has not yet been written by a close
};

// One copy of a setting in one section.
struct SettingCopy {
  Stored stored = Stored::None;
  // The key; for a caption line's field the key of line 1, 2 and 3. None
  // given in the "Auto" copy: the keys of the "Settings" copy.
  std::array<std::string_view, 3> keys{};
  // The "Auto" copy's place among that section's keys, from 1: a save that
  // adds the section writes its keys in this order.
  int place = 0;
};

// A key the unattended launch reads into its own settings, as stored. Its key
// is the "Auto" copy's, unless it is a form only the unattended launch knows.
struct AutoRead {
  std::variant<std::monostate, std::string AutoLaunchSettings::*, bool AutoLaunchSettings::*,
               std::int32_t AutoLaunchSettings::*>
      into{};
  std::string_view key{};
  SettingValue byDefault{};  // what a missing key leaves the field at
};

// A piece of the caption page's address that a setting gives by itself,
// whatever the other settings hold. A flag adds `query` when it is set; a text
// adds `query` and the text unless the text is empty.
struct PagePiece {
  std::string_view query{};
  // The piece's place among these pieces, from 1: the address lists them in
  // this order, after every piece that depends on other settings but the
  // deploy ID.
  int place = 0;
};

// How the window shows a setting.
enum class Shown {
  Nowhere,      // kept in the file only
  TextBox,      // a text box; a stored text it cannot show is kept while it is left unchanged
  CheckBox,
  Choice,       // a radio group: the checked item, -1 for none
  ColorButton,  // a button that opens the colour dialog; the sample shows the colour
  LineBox,      // one of the line controls, showing the line whose tab is selected
};

struct SettingRow {
  SettingField field{};
  SettingCopy settings{};  // in "Settings", which the window reads and writes
  SettingCopy autoCopy{};  // in "Auto", which the window writes for the unattended launch
  bool windowReadsAutoCopy = false;  // the window reads the "Auto" copy instead of the "Settings" one
  std::array<AutoRead, 3> autoReads{};  // for a caption line's field: of line 1, 2 and 3
  std::array<SettingValue, 3> byDefault{};  // the field's; for a caption line's field: of line 1, 2 and 3
  std::span<const std::string_view> choices{};  // a choice's item names, in item order
  PagePiece page{};
  ControlId control = ControlId::None;
  Shown shown = Shown::Nowhere;
};

// Every setting, in the order a save writes the "Settings" section.
std::span<const SettingRow> SettingsTable();

// Whether the row's field belongs to a caption line's style.
bool IsLineField(const SettingRow& row);

// The row's "Auto" keys: its own, else those of its "Settings" copy.
const std::array<std::string_view, 3>& AutoKeys(const SettingRow& row);

// Calls `use` with the row's field in `settings`: for a caption line's field,
// that of line index `line` (0 is line 1). A row without a field calls nothing.
template <typename Settings, typename Use>
void VisitField(Settings& settings, const SettingRow& row, int line, Use&& use) {
  std::visit(
      [&](auto member) {
        using Member = decltype(member);
        if constexpr (std::is_same_v<Member, std::int32_t LineStyle::*> ||
                      std::is_same_v<Member, std::string LineStyle::*>)
          use(settings.lines[line].*member);
        else if constexpr (!std::is_same_v<Member, std::monostate>)
          use(settings.*member);
      },
      row.field);
}

}  // namespace rvx
