#include "settings/settings_io.h"

#include <algorithm>
#include <array>
#include <type_traits>
#include <variant>

#include "core/language_table.h"
#include "core/value_encoders.h"
#include "platform/app_paths.h"

namespace rvx {
namespace {

constexpr std::string_view kForm = "Form";
constexpr std::string_view kSettings = "Settings";
constexpr std::string_view kAuto = "Auto";
constexpr std::string_view kPages = "Pages";

constexpr std::array<std::string_view, 3> kLanguageKeys = {"SourceLang", "DestLang", "DestLang2"};
constexpr std::array<std::string_view, 3> kWordPosNames = {"left", "center", "right"};
constexpr std::array<std::string_view, 2> kWordTopNames = {"bottom", "top"};

// "FontSize" and line 2 give "FontSize2".
std::string LineKey(std::string_view stem, std::size_t line) {
  return std::string(stem) + static_cast<char>('1' + line);
}

// A choice of a group of `count` choices: below 0 none (-1), above the last the last.
std::int32_t ClampChoice(std::int32_t stored, std::int32_t count) {
  return std::clamp(stored, -1, count - 1);
}

// A value of the settings or of one line's style.
using Field = std::variant<std::int32_t CaptionSettings::*, bool CaptionSettings::*, std::string CaptionSettings::*,
                           std::int32_t LineStyle::*, std::string LineStyle::*>;

// One key of "Settings" and the field it holds, in the order a close writes them.
struct SettingsKey {
  std::string_view key;
  std::optional<Field> field;  // none: the first-run marker
  int line = 0;                // 1..3 for a line's field
  bool readFromAuto = false;   // the window reads the "Auto" copy of this key
};

using S = CaptionSettings;
using L = LineStyle;
const SettingsKey kSettingsKeys[] = {
    {"BGColor", &S::backgroundColor},
    {"FontColor1", &L::textColor, 1},
    {"FontColor2", &L::textColor, 2},
    {"FontColor3", &L::textColor, 3},
    {"BorderColor1", &L::outlineColor, 1},
    {"BorderColor2", &L::outlineColor, 2},
    {"BorderColor3", &L::outlineColor, 3},
    {"Fonts1", &L::fontIndex, 1},
    {"Fonts2", &L::fontIndex, 2},
    {"Fonts3", &L::fontIndex, 3},
    {"SourceLang", &L::language, 1},
    {"DestLang", &L::language, 2},
    {"DestLang2", &L::language, 3},
    {"GoogleChrome", &S::browserPath},
    {"FontSize1", &L::size, 1},
    {"FontSize2", &L::size, 2},
    {"FontSize3", &L::size, 3},
    {"FontWidth1", &L::weight, 1},
    {"FontWidth2", &L::weight, 2},
    {"FontWidth3", &L::weight, 3},
    {"BorderWidth1", &L::outlineWidth, 1},
    {"BorderWidth2", &L::outlineWidth, 2},
    {"BorderWidth3", &L::outlineWidth, 3},
    {"GASKey", &S::deployId},
    {"ChromeWidth", &S::windowWidth},
    {"ChromeHeight", &S::windowHeight},
    {"ChromeTop", &S::windowX},
    {"ChromeLeft", &S::windowY},
    {"WordPos", &S::horizontalAlignment},
    {"WordTop", &S::verticalAlignment},
    {"Translate", &S::translate},
    {"UseAppMode", &S::appMode},
    {"Translate2", &S::translateTwice},
    {"Bouyomi", &S::bouyomiLink},
    {"NGWORD", &S::sensitiveWordsOff},
    {"UseURL", &S::useCompleteUrl},
    {"First", std::nullopt},
    {"CompleteURL", &S::completeUrl},
    {"RemoveWord", &S::removeDelay, 0, true},
    {"DelimiteWord", &S::sentencePause, 0, true},
    {"KeepRunning", &S::keepRunning},
    {"KeepRunningQuietMinutes", &S::keepRunningQuietMinutes},
};

// Reads the key into its field, the field's current value being the default.
void ReadKey(const SettingsFile& file, std::string_view section, const SettingsKey& row, CaptionSettings& s) {
  LineStyle* line = row.line ? &s.line(row.line) : nullptr;
  std::visit(
      [&](auto field) {
        using Member = decltype(field);
        if constexpr (std::is_same_v<Member, std::int32_t S::*>) {
          s.*field = file.ReadInteger(section, row.key, s.*field);
        } else if constexpr (std::is_same_v<Member, bool S::*>) {
          s.*field = file.ReadBool(section, row.key, s.*field);
        } else if constexpr (std::is_same_v<Member, std::string S::*>) {
          s.*field = file.ReadString(section, row.key, s.*field);
        } else if constexpr (std::is_same_v<Member, std::int32_t L::*>) {
          line->*field = file.ReadInteger(section, row.key, line->*field);
        } else {
          line->*field = file.ReadString(section, row.key, line->*field);
        }
      },
      *row.field);
}

void WriteKey(SettingsFile& file, const SettingsKey& row, const CaptionSettings& s) {
  const LineStyle* line = row.line ? &s.line(row.line) : nullptr;
  std::visit(
      [&](auto field) {
        using Member = decltype(field);
        if constexpr (std::is_same_v<Member, std::int32_t S::*>) {
          file.WriteInteger(kSettings, row.key, s.*field);
        } else if constexpr (std::is_same_v<Member, bool S::*>) {
          file.WriteBool(kSettings, row.key, s.*field);
        } else if constexpr (std::is_same_v<Member, std::string S::*>) {
          file.WriteString(kSettings, row.key, s.*field);
        } else if constexpr (std::is_same_v<Member, std::int32_t L::*>) {
          file.WriteInteger(kSettings, row.key, line->*field);
        } else {
          file.WriteString(kSettings, row.key, line->*field);
        }
      },
      *row.field);
}

// An integer, when the key holds one: two different defaults give the same
// value only when the stored text parsed.
std::optional<std::int32_t> StoredInteger(const SettingsFile& file, std::string_view section,
                                          std::string_view key) {
  const std::int32_t value = file.ReadInteger(section, key, 0);
  if (value != file.ReadInteger(section, key, 1)) return std::nullopt;
  return value;
}

std::optional<WindowPosition> StoredWindowPosition(const SettingsFile& file) {
  const std::optional<std::int32_t> top = StoredInteger(file, kForm, "Top");
  const std::optional<std::int32_t> left = StoredInteger(file, kForm, "Left");
  if (!top || !left) return std::nullopt;
  return WindowPosition{*top, *left};
}

}  // namespace

PageAddresses ReadPageAddresses(const SettingsFile& file) {
  PageAddresses pages;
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
  if (s.browserPath.empty()) s.browserPath = DefaultChromePath();
  for (const SettingsKey& row : kSettingsKeys) {
    if (row.field)
      ReadKey(file, row.readFromAuto ? kAuto : kSettings, row, s);
    else
      loaded.firstRun = !file.ReadBool(kSettings, row.key, false);
  }
  s.horizontalAlignment = ClampChoice(s.horizontalAlignment, 3);
  s.verticalAlignment = ClampChoice(s.verticalAlignment, 2);

  loaded.pages = ReadPageAddresses(file);
  s.mainPageUrl = loaded.pages.mainPage;
  for (LineStyle& line : s.lines) {
    const bool listed =
        line.fontIndex >= 0 && static_cast<std::size_t>(line.fontIndex) < fontList.size();
    line.fontName = listed ? fontList[line.fontIndex] : std::string();
  }
  return loaded;
}

void WriteSettings(SettingsFile& file, const CaptionSettings& s, std::optional<WindowPosition> position,
                   std::string_view fontBoxText) {
  if (position) {
    file.WriteInteger(kForm, "Top", position->top);
    file.WriteInteger(kForm, "Left", position->left);
  }

  for (const SettingsKey& row : kSettingsKeys) {
    if (row.field)
      WriteKey(file, row, s);
    else
      file.WriteBool(kSettings, row.key, true);
  }

  file.WriteString(kAuto, "BGColor", ColorToWebHex(s.backgroundColor));
  for (std::size_t i = 0; i < 3; ++i)
    file.WriteString(kAuto, LineKey("FontColor", i), ColorToWebHex(s.lines[i].textColor));
  for (std::size_t i = 0; i < 3; ++i)
    file.WriteString(kAuto, LineKey("BorderColor", i), ColorToWebHex(s.lines[i].outlineColor));
  file.WriteString(kAuto, "Font", UrlEncodeText(fontBoxText));
  for (std::size_t i = 0; i < 3; ++i)
    file.WriteString(kAuto, kLanguageKeys[i], GetLangCode(s.lines[i].language));
  file.WriteString(kAuto, "GoogleChrome", s.browserPath);
  for (std::size_t i = 0; i < 3; ++i)
    file.WriteString(kAuto, LineKey("Fonts", i), PatchFontNameOnSave(s.lines[i].fontName));
  for (std::size_t i = 0; i < 3; ++i)
    file.WriteString(kAuto, LineKey("FontSize", i), s.lines[i].size);
  for (std::size_t i = 0; i < 3; ++i)
    file.WriteString(kAuto, LineKey("FontWidth", i), s.lines[i].weight);
  for (std::size_t i = 0; i < 3; ++i)
    file.WriteString(kAuto, LineKey("BorderWidth", i), s.lines[i].outlineWidth);
  file.WriteString(kAuto, "GASKey", s.deployId);
  file.WriteString(kAuto, "ChromeWidth", s.windowWidth);
  file.WriteString(kAuto, "ChromeHeight", s.windowHeight);
  file.WriteString(kAuto, "ChromeTop", s.windowX);
  file.WriteString(kAuto, "ChromeLeft", s.windowY);
  file.WriteString(kAuto, "CompleteURL", s.completeUrl);
  file.WriteBool(kAuto, "UseURL", s.useCompleteUrl);
  if (s.horizontalAlignment >= 0 && s.horizontalAlignment < 3)
    file.WriteString(kAuto, "WordPosL", kWordPosNames[s.horizontalAlignment]);
  if (s.verticalAlignment >= 0 && s.verticalAlignment < 2)
    file.WriteString(kAuto, "WordPosT", kWordTopNames[s.verticalAlignment]);
  file.WriteBool(kAuto, "Translate", s.translate);
  file.WriteBool(kAuto, "UseAppMode", s.appMode);
  file.WriteBool(kAuto, "Translate2", s.translateTwice);
  file.WriteBool(kAuto, "Bouyomi", s.bouyomiLink);
  file.WriteBool(kAuto, "NGWORD", s.sensitiveWordsOff);
  file.WriteString(kAuto, "RemoveWord", s.removeDelay);
  file.WriteString(kAuto, "DelimiteWord", s.sentencePause);
  file.WriteBool(kAuto, "KeepRunning", s.keepRunning);
  file.WriteInteger(kAuto, "KeepRunningQuietMinutes", s.keepRunningQuietMinutes);
}

void SaveSettingsFile(const std::string& path, const CaptionSettings& settings,
                      std::optional<WindowPosition> position, std::string_view fontBoxText) {
  SettingsFile file(path);
  WriteSettings(file, settings, position, fontBoxText);
  file.UpdateFile();
}

}  // namespace rvx
