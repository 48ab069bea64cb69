// What the unattended launch takes from the settings file: texts exactly as
// stored, four flags, the caption keeper's quiet limit and the microphone.
#pragma once

#include <cstdint>
#include <string>

namespace rvx {

// Each field stands for one key of the settings file's "Auto" section (the
// settings table names it) and starts at the value a missing key gives. The
// settings window never writes FontColor, BorderColor, FontSize, FontWidth,
// BorderWidth or WordPos, so these keep their defaults unless the user adds
// them by hand.
struct AutoLaunchSettings {
  std::string backgroundColor = "Lightgreen";
  std::string textColor = "White";
  std::string outlineColor = "Red";
  std::string font1 = "MS GOTHIC";
  std::string font2 = "MS GOTHIC";
  std::string font3 = "MS GOTHIC";
  std::string sourceLanguage = "ja";
  std::string targetLanguage = "en";
  std::string browserPath;  // the platform's browser, given to the reader
  std::string size = "20";
  std::string weight = "900";
  std::string outlineWidth = "2";
  std::string deployId;
  std::string windowWidth = "800";
  std::string windowHeight = "500";
  std::string windowX = "100";   // the browser window's x
  std::string windowY = "100";  // the browser window's y
  std::string verticalPosition = "Bottom";
  bool translate = false;
  bool translateTwice = false;
  bool appMode = false;
  bool keepRunning = false;  // start the browser under the caption keeper
  std::int32_t keepRunningQuietMinutes = 10;
  std::string microphone;      // empty: the profile's microphone is left alone
  std::string microphoneName;  // the microphone's label as the browser shows it
};

}  // namespace rvx
