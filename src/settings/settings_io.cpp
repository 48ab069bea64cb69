/*
 * Moves CaptionSettings into and out of a SettingsFile, driven by the rows of SettingsTable rather
 * than by code for each field. A load sends the rows that store a field through ReadCopy, where
 * the field's current value serves as the default; font names are resolved afterwards from the
 * indexes just read. A save writes the "Settings" copies in table order, then the "Auto" copies in
 * their own order. The functions that take a path add the opening of the file and, for a save, the
 * UpdateFile that replaces it.
 */
#include "settings/settings_io.h"

#include <algorithm>
#include <array>
#include <type_traits>

#include "core/language_table.h"
#include "core/settings_table.h"
#include "core/value_encoders.h"
#include "platform/app_paths.h"

namespace rvx {
namespace {

constexpr std::string_view kForm = "Form";
constexpr std::string_view kSettings = "Settings";
constexpr std::string_view kAuto = "Auto";
constexpr std::string_view kPages = "Pages";

// The keys of a copy: all three lines' for a caption line's field.
int KeyCount(const SettingRow& row) { return IsLineField(row) ? 3 : 1; }

// Reads the keys of a copy into the row's field, the field's current value
// being the default.
void ReadCopy(const SettingsFile& file, std::string_view section, const SettingRow& row,
              const std::array<std::string_view, 3>& keys, CaptionSettings& s) {
  for (int line = 0; line < KeyCount(row); ++line) {
    // The lambda is compiled for each type a field can have, and if constexpr picks the matching
    // reader; the last branch takes the integers.
    VisitField(s, row, line, [&](auto& value) {
      using Value = std::remove_cvref_t<decltype(value)>;
      if constexpr (std::is_same_v<Value, bool>) {
        value = file.ReadBool(section, keys[line], value);
      } else if constexpr (std::is_same_v<Value, std::string>) {
        value = file.ReadString(section, keys[line], value);
      } else {
        // With three choices a stored 5 becomes 2 and a stored -3 becomes -1.
        value = file.ReadInteger(section, keys[line], value);
        // Below the first item none is checked, above the last the last is.
        if (row.settings.stored == Stored::ChoiceIndex)
          value = std::clamp<std::int32_t>(value, -1, static_cast<std::int32_t>(row.choices.size()) - 1);
      }
    });
  }
}

// The text a copy stores for the value; none where it stores no key.
template <typename Value>
std::optional<std::string> StoredText(const SettingRow& row, Stored stored, const Value& value) {
  if constexpr (std::is_same_v<Value, bool>) {
    return value ? "1" : "0";
  } else if constexpr (std::is_same_v<Value, std::string>) {
    return stored == Stored::PageFontName ? PatchFontNameOnSave(value) : value;
  } else {
    switch (stored) {
      case Stored::WebColor:
        return ColorToWebHex(value);
      case Stored::LanguageCode:
        return GetLangCode(value);
      case Stored::ChoiceName:
        // A choice of -1 has no name, so WriteCopy gets no text and writes no key; with the
        // choices left, center and right, 2 gives right.
        if (value < 0 || static_cast<std::size_t>(value) >= row.choices.size()) return std::nullopt;
        return std::string(row.choices[value]);
      default:
        return std::to_string(value);
    }
  }
}

void WriteCopy(SettingsFile& file, std::string_view section, const SettingRow& row, const SettingCopy& copy,
               const std::array<std::string_view, 3>& keys, const CaptionSettings& s,
               std::string_view fontBoxText) {
  // These two kinds do not take their value from the settings, so they return before a field is
  // visited.
  if (copy.stored == Stored::FirstRunMark) return file.WriteBool(section, keys[0], true);
  if (copy.stored == Stored::FontBoxText) return file.WriteString(section, keys[0], UrlEncodeText(fontBoxText));
  for (int line = 0; line < KeyCount(row); ++line) {
    VisitField(s, row, line, [&](const auto& value) {
      if (const std::optional<std::string> text = StoredText(row, copy.stored, value))
        file.WriteString(section, keys[line], *text);
    });
  }
}

// An integer, when the key holds one: two different defaults give the same
// value only when the stored text parsed.
std::optional<std::int32_t> StoredInteger(const SettingsFile& file, std::string_view section,
                                          std::string_view key) {
  // For 12px the two reads give 0 and 1, so there is no integer; for a stored 0 or 1 both reads
  // agree.
  const std::int32_t value = file.ReadInteger(section, key, 0);
  if (value != file.ReadInteger(section, key, 1)) return std::nullopt;
  return value;
}

std::optional<Point> StoredWindowPosition(const SettingsFile& file) {
  const std::optional<std::int32_t> top = StoredInteger(file, kForm, "Top");
  const std::optional<std::int32_t> left = StoredInteger(file, kForm, "Left");
  if (!top || !left) return std::nullopt;
  return Point{*left, *top};
}

}  // namespace

PageAddresses ReadPageAddresses(const SettingsFile& file) {
  PageAddresses pages;
  // Each pointer aims into pages, which starts with the built-in addresses; a missing key reads as
  // empty and leaves its address alone.
  for (auto [key, address] :
       {std::pair{"MainPage", &pages.mainPage}, std::pair{"TextHost", &pages.textHost},
        std::pair{"HowToPage", &pages.howToPage}}) {
    std::string stored = file.ReadString(kPages, key, "");
    if (!stored.empty()) *address = std::move(stored);
  }
  return pages;
}

LoadedSettings LoadSettingsFile(const std::string& path, CaptionSettings& settings,
                                const std::vector<std::string>& fontList) {
  return LoadSettingsFile(SettingsFile(path), settings, fontList);
}

LoadedSettings LoadSettingsFile(const SettingsFile& file, CaptionSettings& s,
                                const std::vector<std::string>& fontList) {
  LoadedSettings loaded;
  loaded.position = StoredWindowPosition(file);
  // This comes before the table is read because the field's value at that point is the default for
  // its key.
  if (s.browserPath.empty()) s.browserPath = DefaultChromePath();
  for (const SettingRow& row : SettingsTable()) {
    // The mark is stored the other way round: once a save has set it to true, firstRun becomes
    // false, and a missing key leaves it true.
    if (row.settings.stored == Stored::FirstRunMark)
      loaded.firstRun = !file.ReadBool(kSettings, row.settings.keys[0], false);
    else if (row.settings.stored != Stored::None && row.windowReadsAutoCopy)
      ReadCopy(file, kAuto, row, AutoKeys(row), s);
    else if (row.settings.stored != Stored::None)
      ReadCopy(file, kSettings, row, row.settings.keys, s);
  }

  for (const SettingRow& row : SettingsTable())
    if (row.autoCopy.stored == Stored::PageFontName)
      for (int line = 0; line < KeyCount(row); ++line)
        loaded.savedFontNames[line] = FontNameOfSaved(file.ReadString(kAuto, AutoKeys(row)[line], ""));

  loaded.pages = ReadPageAddresses(file);
  s.mainPageUrl = loaded.pages.mainPage;
  for (LineStyle& line : s.lines) {
    // With three fonts, index 2 names the last one, while 3 and -1 give an empty name; the index
    // itself stays as stored.
    const bool listed =
        line.fontIndex >= 0 && static_cast<std::size_t>(line.fontIndex) < fontList.size();
    line.fontName = listed ? fontList[line.fontIndex] : std::string();
  }
  return loaded;
}

void WriteSettings(SettingsFile& file, const CaptionSettings& s, std::optional<Point> position,
                   std::string_view fontBoxText) {
  if (position) {
    file.WriteInteger(kForm, "Top", position->y);
    file.WriteInteger(kForm, "Left", position->x);
  }

  // The pointers are used after the loop below, so the rows of SettingsTable() must outlive it.
  std::vector<const SettingRow*> autoCopies;
  for (const SettingRow& row : SettingsTable()) {
    if (row.settings.stored != Stored::None)
      WriteCopy(file, kSettings, row, row.settings, row.settings.keys, s, fontBoxText);
    if (row.autoCopy.stored != Stored::None) autoCopies.push_back(&row);
  }
  // A key new to the file is appended when written, so the order of these writes sets the order of
  // the section. The sort is not stable: rows with equal places may come out in either order.
  std::ranges::sort(autoCopies, {}, [](const SettingRow* row) { return row->autoCopy.place; });
  for (const SettingRow* row : autoCopies)
    WriteCopy(file, kAuto, *row, row->autoCopy, AutoKeys(*row), s, fontBoxText);
}

void SaveSettingsFile(const std::string& path, const CaptionSettings& settings,
                      std::optional<Point> position, std::string_view fontBoxText) {
  // Opening the file again here keeps entries the table does not know, and nothing reaches the
  // disk before UpdateFile.
  SettingsFile file(path);
  WriteSettings(file, settings, position, fontBoxText);
  file.UpdateFile();
}

}  // namespace rvx
