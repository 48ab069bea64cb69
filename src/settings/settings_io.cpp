#include "settings/settings_io.h"

#include <algorithm>
#include <array>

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
  loaded.firstRun = !file.ReadBool(kSettings, "First", false);
  loaded.position = StoredWindowPosition(file);

  for (std::size_t i = 0; i < 3; ++i)
    s.lines[i].language = file.ReadInteger(kSettings, kLanguageKeys[i], s.lines[i].language);
  s.browserPath = file.ReadString(kSettings, "GoogleChrome",
                                   s.browserPath.empty() ? DefaultChromePath() : s.browserPath);
  for (std::size_t i = 0; i < 3; ++i)
    s.lines[i].textColor =
        file.ReadInteger(kSettings, LineKey("FontColor", i), s.lines[i].textColor);
  for (std::size_t i = 0; i < 3; ++i)
    s.lines[i].outlineColor =
        file.ReadInteger(kSettings, LineKey("BorderColor", i), s.lines[i].outlineColor);
  for (std::size_t i = 0; i < 3; ++i)
    s.lines[i].size = file.ReadString(kSettings, LineKey("FontSize", i), s.lines[i].size);
  for (std::size_t i = 0; i < 3; ++i)
    s.lines[i].weight = file.ReadString(kSettings, LineKey("FontWidth", i), s.lines[i].weight);
  for (std::size_t i = 0; i < 3; ++i)
    s.lines[i].outlineWidth =
        file.ReadString(kSettings, LineKey("BorderWidth", i), s.lines[i].outlineWidth);

  s.deployId = file.ReadString(kSettings, "GASKey", s.deployId);
  s.windowWidth = file.ReadString(kSettings, "ChromeWidth", s.windowWidth);
  s.windowHeight = file.ReadString(kSettings, "ChromeHeight", s.windowHeight);
  s.windowX = file.ReadString(kSettings, "ChromeTop", s.windowX);
  s.windowY = file.ReadString(kSettings, "ChromeLeft", s.windowY);
  s.horizontalAlignment = ClampChoice(file.ReadInteger(kSettings, "WordPos", s.horizontalAlignment), 3);
  s.verticalAlignment = ClampChoice(file.ReadInteger(kSettings, "WordTop", s.verticalAlignment), 2);

  s.removeDelay = file.ReadString(kAuto, "RemoveWord", s.removeDelay);
  s.sentencePause = file.ReadString(kAuto, "DelimiteWord", s.sentencePause);

  for (auto [key, flag] :
       {std::pair{"Translate", &s.translate}, std::pair{"UseAppMode", &s.appMode},
        std::pair{"Translate2", &s.translateTwice}, std::pair{"Bouyomi", &s.bouyomiLink},
        std::pair{"NGWORD", &s.sensitiveWordsOff}, std::pair{"UseURL", &s.useCompleteUrl}})
    *flag = file.ReadBool(kSettings, key, *flag);
  s.completeUrl = file.ReadString(kSettings, "CompleteURL", s.completeUrl);

  loaded.pages = ReadPageAddresses(file);
  s.mainPageUrl = loaded.pages.mainPage;
  s.backgroundColor = file.ReadInteger(kSettings, "BGColor", s.backgroundColor);

  for (std::size_t i = 0; i < 3; ++i) {
    LineStyle& line = s.lines[i];
    line.fontIndex = file.ReadInteger(kSettings, LineKey("Fonts", i), line.fontIndex);
    const bool listed =
        line.fontIndex >= 0 && static_cast<std::size_t>(line.fontIndex) < fontList.size();
    line.fontName = listed ? fontList[line.fontIndex] : std::string();
  }
  return loaded;
}

void WriteSettings(SettingsFile& file, const CaptionSettings& s, WindowPosition position,
                   std::string_view fontBoxText) {
  file.WriteInteger(kForm, "Top", position.top);
  file.WriteInteger(kForm, "Left", position.left);

  file.WriteInteger(kSettings, "BGColor", s.backgroundColor);
  for (std::size_t i = 0; i < 3; ++i)
    file.WriteInteger(kSettings, LineKey("FontColor", i), s.lines[i].textColor);
  for (std::size_t i = 0; i < 3; ++i)
    file.WriteInteger(kSettings, LineKey("BorderColor", i), s.lines[i].outlineColor);
  for (std::size_t i = 0; i < 3; ++i)
    file.WriteInteger(kSettings, LineKey("Fonts", i), s.lines[i].fontIndex);
  for (std::size_t i = 0; i < 3; ++i)
    file.WriteInteger(kSettings, kLanguageKeys[i], s.lines[i].language);
  file.WriteString(kSettings, "GoogleChrome", s.browserPath);
  for (std::size_t i = 0; i < 3; ++i)
    file.WriteString(kSettings, LineKey("FontSize", i), s.lines[i].size);
  for (std::size_t i = 0; i < 3; ++i)
    file.WriteString(kSettings, LineKey("FontWidth", i), s.lines[i].weight);
  for (std::size_t i = 0; i < 3; ++i)
    file.WriteString(kSettings, LineKey("BorderWidth", i), s.lines[i].outlineWidth);
  file.WriteString(kSettings, "GASKey", s.deployId);
  file.WriteString(kSettings, "ChromeWidth", s.windowWidth);
  file.WriteString(kSettings, "ChromeHeight", s.windowHeight);
  file.WriteString(kSettings, "ChromeTop", s.windowX);
  file.WriteString(kSettings, "ChromeLeft", s.windowY);
  file.WriteInteger(kSettings, "WordPos", s.horizontalAlignment);
  file.WriteInteger(kSettings, "WordTop", s.verticalAlignment);
  file.WriteBool(kSettings, "Translate", s.translate);
  file.WriteBool(kSettings, "UseAppMode", s.appMode);
  file.WriteBool(kSettings, "Translate2", s.translateTwice);
  file.WriteBool(kSettings, "Bouyomi", s.bouyomiLink);
  file.WriteBool(kSettings, "NGWORD", s.sensitiveWordsOff);
  file.WriteBool(kSettings, "UseURL", s.useCompleteUrl);
  file.WriteBool(kSettings, "First", true);
  file.WriteString(kSettings, "CompleteURL", s.completeUrl);
  file.WriteString(kSettings, "RemoveWord", s.removeDelay);
  file.WriteString(kSettings, "DelimiteWord", s.sentencePause);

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
}

void SaveSettingsFile(const std::string& path, const CaptionSettings& settings,
                      WindowPosition position, std::string_view fontBoxText) {
  SettingsFile file(path);
  WriteSettings(file, settings, position, fontBoxText);
  file.UpdateFile();
}

}  // namespace rvx
