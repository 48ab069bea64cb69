#include "settings/auto_launch_settings.h"

namespace rvx {

AutoLaunchSettings ReadAutoLaunchSettings(const SettingsFile& file,
                                          std::string_view defaultChromePath) {
  AutoLaunchSettings s;
  s.browserPath = defaultChromePath;
  const auto text = [&](std::string& field, std::string_view key) {
    field = file.ReadString("Auto", key, field);
  };
  const auto flag = [&](bool& field, std::string_view key) {
    field = file.ReadBool("Auto", key, field);
  };
  text(s.backgroundColor, "BGColor");
  text(s.textColor, "FontColor");
  text(s.outlineColor, "BorderColor");
  text(s.font1, "Fonts1");
  text(s.font2, "Fonts2");
  text(s.font3, "Fonts3");
  text(s.sourceLanguage, "SourceLang");
  text(s.targetLanguage, "DestLang");
  text(s.browserPath, "GoogleChrome");
  text(s.size, "FontSize");
  text(s.weight, "FontWidth");
  text(s.outlineWidth, "BorderWidth");
  text(s.deployId, "GASKey");
  text(s.windowWidth, "ChromeWidth");
  text(s.windowHeight, "ChromeHeight");
  text(s.windowX, "ChromeTop");
  text(s.windowY, "ChromeLeft");
  text(s.verticalPosition, "WordPos");
  flag(s.translate, "Translate");
  flag(s.translateTwice, "Translate2");
  flag(s.appMode, "UseAppMode");
  flag(s.keepRunning, "KeepRunning");
  s.keepRunningQuietMinutes =
      file.ReadInteger("Auto", "KeepRunningQuietMinutes", s.keepRunningQuietMinutes);
  return s;
}

}  // namespace rvx
