// What the unattended launch reads from the "Auto" section of the settings
// file: texts exactly as stored, one field per key, and three flags.
#pragma once

#include <string>
#include <string_view>

#include "settings/settings_file.h"

namespace rvx {

// Each field is named after its key and starts at the value a missing key
// gives. The settings window never writes FontColor, BorderColor, FontSize,
// FontWidth, BorderWidth or WordPos, so these keep their defaults unless the
// user adds them by hand.
struct AutoLaunchSettings {
  std::string BGColor = "Lightgreen";
  std::string FontColor = "White";
  std::string BorderColor = "Red";
  std::string Fonts1 = "MS GOTHIC";
  std::string Fonts2 = "MS GOTHIC";
  std::string Fonts3 = "MS GOTHIC";
  std::string SourceLang = "ja";
  std::string DestLang = "en";
  std::string GoogleChrome;  // the platform's browser, given to the reader
  std::string FontSize = "20";
  std::string FontWidth = "900";
  std::string BorderWidth = "2";
  std::string GASKey;
  std::string ChromeWidth = "800";
  std::string ChromeHeight = "500";
  std::string ChromeTop = "100";   // the browser window's x
  std::string ChromeLeft = "100";  // the browser window's y
  std::string WordPos = "Bottom";
  bool Translate = false;
  bool Translate2 = false;
  bool UseAppMode = false;
};

// The "Auto" section's values; a missing key gives the field's default, and
// `defaultChromePath` for GoogleChrome. A key with an empty value gives the
// empty text.
AutoLaunchSettings ReadAutoLaunchSettings(const SettingsFile& file,
                                          std::string_view defaultChromePath);

}  // namespace rvx
