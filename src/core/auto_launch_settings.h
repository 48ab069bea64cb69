// What the unattended launch takes from the settings file: texts exactly as
// stored, the flags, the caption keeper's quiet limit and the microphone.
#pragma once

#include <cstdint>
#include <string>

#include "core/setting_defaults.h"

namespace rvx {

// Each field stands for one key of the settings file's "Auto" section (the
// settings table names it) and starts at the value a missing key gives. The
// settings window never writes FontColor, BorderColor, FontSize, FontWidth,
// BorderWidth or WordPos, so these keep their defaults unless the user adds
// them by hand.
struct AutoLaunchSettings {
  std::string backgroundColor{kDefaultAutoBackgroundColor};
  std::string textColor{kDefaultAutoTextColor};
  std::string outlineColor{kDefaultAutoOutlineColor};
  std::string font1{kDefaultAutoFont};
  std::string font2{kDefaultAutoFont};
  std::string font3{kDefaultAutoFont};
  std::string sourceLanguage{kDefaultAutoSourceLanguage};
  std::string targetLanguage{kDefaultAutoTargetLanguage};
  std::string browserPath;  // the platform's browser, given to the reader
  std::string size{kDefaultSize};
  std::string weight{kDefaultWeight};
  std::string outlineWidth{kDefaultOutlineWidth};
  std::string deployId;
  std::string windowWidth{kDefaultWindowWidth};
  std::string windowHeight{kDefaultWindowHeight};
  std::string windowX{kDefaultWindowX};  // the browser window's x
  std::string windowY{kDefaultWindowY};  // the browser window's y
  std::string verticalPosition{kDefaultAutoVerticalPosition};
  bool translate = false;
  bool translateTwice = false;
  bool appMode = false;
  bool keepRunning = false;  // start the browser under the caption keeper
  std::int32_t keepRunningQuietMinutes = kDefaultKeepRunningQuietMinutes;
  std::string microphone;      // empty: the profile's microphone is left alone
  std::string microphoneName;  // the microphone's label as the browser shows it
  bool keepDrawing = kDefaultKeepDrawing;  // the browser draws a covered caption window on
  bool transcript = false;       // the speech is written down as subtitle files
  std::string transcriptFolder;  // empty: the folder "Transcripts" in the data folder
  bool obsCaptions = false;      // the captions go to OBS as closed captions
  std::string obsFolder;         // empty: OBS's standard configuration folder
};

}  // namespace rvx
