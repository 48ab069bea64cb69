/*
 * Fills the settings struct from the "Auto" section, passing each field's present value as the
 * fallback of its own lookup, so the struct's initializers serve as the table of defaults.
 */
#include "auto/auto_launch_settings.h"

namespace rvx {

AutoLaunchSettings ReadAutoLaunchSettings(const SettingsFile& file,
                                          std::string_view defaultChromePath) {
  AutoLaunchSettings s;
  // Must come before the lookups: the stored path replaces this value, and a missing GoogleChrome
  // key hands it back as the fallback.
  s.GoogleChrome = defaultChromePath;
  // The field is both the fallback and the destination, so a missing key writes its old value
  // back.
  const auto text = [&](std::string& field, std::string_view key) {
    field = file.ReadString("Auto", key, field);
  };
  const auto flag = [&](bool& field, std::string_view key) {
    field = file.ReadBool("Auto", key, field);
  };
  text(s.BGColor, "BGColor");
  text(s.FontColor, "FontColor");
  text(s.BorderColor, "BorderColor");
  text(s.Fonts1, "Fonts1");
  text(s.Fonts2, "Fonts2");
  text(s.Fonts3, "Fonts3");
  text(s.SourceLang, "SourceLang");
  text(s.DestLang, "DestLang");
  text(s.GoogleChrome, "GoogleChrome");
  text(s.FontSize, "FontSize");
  text(s.FontWidth, "FontWidth");
  text(s.BorderWidth, "BorderWidth");
  text(s.GASKey, "GASKey");
  text(s.ChromeWidth, "ChromeWidth");
  text(s.ChromeHeight, "ChromeHeight");
  text(s.ChromeTop, "ChromeTop");
  text(s.ChromeLeft, "ChromeLeft");
  text(s.WordPos, "WordPos");
  flag(s.Translate, "Translate");
  flag(s.Translate2, "Translate2");
  flag(s.UseAppMode, "UseAppMode");
  return s;
}

}  // namespace rvx
