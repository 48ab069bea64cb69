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

PageAddresses LoadSettingsFile(const std::string& path, CaptionSettings& settings,
                               const WindowSide& window) {
  return LoadSettingsFile(SettingsFile(path), settings, window);
}

PageAddresses LoadSettingsFile(const SettingsFile& file, CaptionSettings& s,
                               const WindowSide& window) {
  if (!file.ReadBool(kSettings, "First", false) && window.showFirstRunMessage)
    window.showFirstRunMessage();

  WindowPosition position;
  position.top = file.ReadInteger(kForm, "Top", window.position.top);
  position.left = file.ReadInteger(kForm, "Left", window.position.left);
  if (window.moveWindow) window.moveWindow(position);

  for (std::size_t i = 0; i < 3; ++i)
    s.lines[i].language = file.ReadInteger(kSettings, kLanguageKeys[i], s.lines[i].language);
  s.GoogleChrome = file.ReadString(kSettings, "GoogleChrome",
                                   s.GoogleChrome.empty() ? DefaultChromePath() : s.GoogleChrome);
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

  s.GASKey = file.ReadString(kSettings, "GASKey", s.GASKey);
  s.ChromeWidth = file.ReadString(kSettings, "ChromeWidth", s.ChromeWidth);
  s.ChromeHeight = file.ReadString(kSettings, "ChromeHeight", s.ChromeHeight);
  s.ChromeTop = file.ReadString(kSettings, "ChromeTop", s.ChromeTop);
  s.ChromeLeft = file.ReadString(kSettings, "ChromeLeft", s.ChromeLeft);
  s.WordPos = ClampChoice(file.ReadInteger(kSettings, "WordPos", s.WordPos), 3);
  s.WordTop = ClampChoice(file.ReadInteger(kSettings, "WordTop", s.WordTop), 2);

  s.RemoveWord = file.ReadString(kAuto, "RemoveWord", s.RemoveWord);
  s.DelimiteWord = file.ReadString(kAuto, "DelimiteWord", s.DelimiteWord);

  for (auto [key, flag] :
       {std::pair{"Translate", &s.Translate}, std::pair{"UseAppMode", &s.UseAppMode},
        std::pair{"Translate2", &s.Translate2}, std::pair{"Bouyomi", &s.Bouyomi},
        std::pair{"NGWORD", &s.NGWORD}, std::pair{"UseURL", &s.UseURL}})
    *flag = file.ReadBool(kSettings, key, *flag);
  s.CompleteURL = file.ReadString(kSettings, "CompleteURL", s.CompleteURL);

  PageAddresses pages = ReadPageAddresses(file);
  s.baseurl = pages.mainPage;
  s.cl1 = file.ReadInteger(kSettings, "BGColor", s.cl1);

  for (std::size_t i = 0; i < 3; ++i) {
    LineStyle& line = s.lines[i];
    line.fontIndex = file.ReadInteger(kSettings, LineKey("Fonts", i), line.fontIndex);
    const bool listed =
        line.fontIndex >= 0 && static_cast<std::size_t>(line.fontIndex) < window.fontList.size();
    line.fontName = listed ? window.fontList[line.fontIndex] : std::string();
  }
  return pages;
}

void WriteSettings(SettingsFile& file, const CaptionSettings& s, WindowPosition position,
                   std::string_view fontBoxText) {
  file.WriteInteger(kForm, "Top", position.top);
  file.WriteInteger(kForm, "Left", position.left);

  file.WriteInteger(kSettings, "BGColor", s.cl1);
  for (std::size_t i = 0; i < 3; ++i)
    file.WriteInteger(kSettings, LineKey("FontColor", i), s.lines[i].textColor);
  for (std::size_t i = 0; i < 3; ++i)
    file.WriteInteger(kSettings, LineKey("BorderColor", i), s.lines[i].outlineColor);
  for (std::size_t i = 0; i < 3; ++i)
    file.WriteInteger(kSettings, LineKey("Fonts", i), s.lines[i].fontIndex);
  for (std::size_t i = 0; i < 3; ++i)
    file.WriteInteger(kSettings, kLanguageKeys[i], s.lines[i].language);
  file.WriteString(kSettings, "GoogleChrome", s.GoogleChrome);
  for (std::size_t i = 0; i < 3; ++i)
    file.WriteString(kSettings, LineKey("FontSize", i), s.lines[i].size);
  for (std::size_t i = 0; i < 3; ++i)
    file.WriteString(kSettings, LineKey("FontWidth", i), s.lines[i].weight);
  for (std::size_t i = 0; i < 3; ++i)
    file.WriteString(kSettings, LineKey("BorderWidth", i), s.lines[i].outlineWidth);
  file.WriteString(kSettings, "GASKey", s.GASKey);
  file.WriteString(kSettings, "ChromeWidth", s.ChromeWidth);
  file.WriteString(kSettings, "ChromeHeight", s.ChromeHeight);
  file.WriteString(kSettings, "ChromeTop", s.ChromeTop);
  file.WriteString(kSettings, "ChromeLeft", s.ChromeLeft);
  file.WriteInteger(kSettings, "WordPos", s.WordPos);
  file.WriteInteger(kSettings, "WordTop", s.WordTop);
  file.WriteBool(kSettings, "Translate", s.Translate);
  file.WriteBool(kSettings, "UseAppMode", s.UseAppMode);
  file.WriteBool(kSettings, "Translate2", s.Translate2);
  file.WriteBool(kSettings, "Bouyomi", s.Bouyomi);
  file.WriteBool(kSettings, "NGWORD", s.NGWORD);
  file.WriteBool(kSettings, "UseURL", s.UseURL);
  file.WriteBool(kSettings, "First", true);
  file.WriteString(kSettings, "CompleteURL", s.CompleteURL);
  file.WriteString(kSettings, "RemoveWord", s.RemoveWord);
  file.WriteString(kSettings, "DelimiteWord", s.DelimiteWord);

  file.WriteString(kAuto, "BGColor", ColorToWebHex(s.cl1));
  for (std::size_t i = 0; i < 3; ++i)
    file.WriteString(kAuto, LineKey("FontColor", i), ColorToWebHex(s.lines[i].textColor));
  for (std::size_t i = 0; i < 3; ++i)
    file.WriteString(kAuto, LineKey("BorderColor", i), ColorToWebHex(s.lines[i].outlineColor));
  file.WriteString(kAuto, "Font", UrlEncodeText(fontBoxText));
  for (std::size_t i = 0; i < 3; ++i)
    file.WriteString(kAuto, kLanguageKeys[i], GetLangCode(s.lines[i].language));
  file.WriteString(kAuto, "GoogleChrome", s.GoogleChrome);
  for (std::size_t i = 0; i < 3; ++i)
    file.WriteString(kAuto, LineKey("Fonts", i), PatchFontNameOnSave(s.lines[i].fontName));
  for (std::size_t i = 0; i < 3; ++i)
    file.WriteString(kAuto, LineKey("FontSize", i), s.lines[i].size);
  for (std::size_t i = 0; i < 3; ++i)
    file.WriteString(kAuto, LineKey("FontWidth", i), s.lines[i].weight);
  for (std::size_t i = 0; i < 3; ++i)
    file.WriteString(kAuto, LineKey("BorderWidth", i), s.lines[i].outlineWidth);
  file.WriteString(kAuto, "GASKey", s.GASKey);
  file.WriteString(kAuto, "ChromeWidth", s.ChromeWidth);
  file.WriteString(kAuto, "ChromeHeight", s.ChromeHeight);
  file.WriteString(kAuto, "ChromeTop", s.ChromeTop);
  file.WriteString(kAuto, "ChromeLeft", s.ChromeLeft);
  file.WriteString(kAuto, "CompleteURL", s.CompleteURL);
  file.WriteBool(kAuto, "UseURL", s.UseURL);
  if (s.WordPos >= 0 && s.WordPos < 3)
    file.WriteString(kAuto, "WordPosL", kWordPosNames[s.WordPos]);
  if (s.WordTop >= 0 && s.WordTop < 2)
    file.WriteString(kAuto, "WordPosT", kWordTopNames[s.WordTop]);
  file.WriteBool(kAuto, "Translate", s.Translate);
  file.WriteBool(kAuto, "UseAppMode", s.UseAppMode);
  file.WriteBool(kAuto, "Translate2", s.Translate2);
  file.WriteBool(kAuto, "Bouyomi", s.Bouyomi);
  file.WriteBool(kAuto, "NGWORD", s.NGWORD);
  file.WriteString(kAuto, "RemoveWord", s.RemoveWord);
  file.WriteString(kAuto, "DelimiteWord", s.DelimiteWord);
}

void SaveSettingsFile(const std::string& path, const CaptionSettings& settings,
                      WindowPosition position, std::string_view fontBoxText) {
  SettingsFile file(path);
  WriteSettings(file, settings, position, fontBoxText);
  file.UpdateFile();
}

}  // namespace rvx
