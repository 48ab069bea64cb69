// Everything the settings window edits and turns into the caption page URL and
// the browser command line: three caption lines with a style each, and the
// settings shared by all lines.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/setting_defaults.h"

namespace rvx {

// 0x00BBGGRR: red in the lowest byte. A top byte of 0xFF names a system colour;
// values from the settings file are kept whatever they hold.
using Color = std::int32_t;

// The style of one caption line. The window shows one line at a time on a shared
// set of controls; these groups hold all three.
struct LineStyle {
  std::int32_t language = kDefaultLanguages[0];    // index into LanguageTable
  std::int32_t fontIndex = 0;                      // position in the window's font list
  std::string fontName;                            // list entry, or its URL form after Show/Copy
  std::string size{kDefaultSize};                  // handed on as typed
  std::string weight{kDefaultWeight};              // handed on as typed; Show/Copy bound the box
  std::string outlineWidth{kDefaultOutlineWidth};  // handed on as typed
  Color textColor = 0;
  Color outlineColor = 0;
};

struct CaptionSettings {
  // Each line in its own language (kDefaultLanguages).
  static std::array<LineStyle, 3> DefaultLines() {
    std::array<LineStyle, 3> lines;
    for (std::size_t line = 0; line < lines.size(); ++line)
      lines[line].language = kDefaultLanguages[line];
    return lines;
  }

  // Line 1 is the recognised speech, line 2 the first translation, line 3 the
  // second translation; lines[0] is line 1.
  std::array<LineStyle, 3> lines = DefaultLines();
  Color backgroundColor = kDefaultBackgroundColor;  // page background
  std::string mainPageUrl;  // main caption page address, set at window creation

  std::string browserPath;          // the platform's default when not stored
  std::string deployId;             // the page's key for translation
  std::string windowWidth{kDefaultWindowWidth};  // the browser window, in pixels, handed on as typed
  std::string windowHeight{kDefaultWindowHeight};
  std::string windowX{kDefaultWindowX};
  std::string windowY{kDefaultWindowY};
  // 0 left, 1 center, 2 right; 0 bottom, 1 top; -1 none selected.
  std::int32_t horizontalAlignment = kDefaultHorizontalAlignment;
  std::int32_t verticalAlignment = kDefaultVerticalAlignment;
  bool translate = false;                // line 2 in use
  bool appMode = false;                  // the browser opens the page as an application window
  bool translateTwice = false;           // line 3 in use too
  bool bouyomiLink = false;              // the page hands its captions to a reading program
  bool sensitiveWordsOff = false;        // the page stops handling sensitive words
  bool useCompleteUrl = false;           // Show opens completeUrl instead of the composed one
  std::string completeUrl;
  std::string removeDelay;               // milliseconds until a sentence is erased; empty: never
  std::string sentencePause{kDefaultSentencePause};  // milliseconds of silence that end a sentence
  bool keepRunning = false;              // start the browser through the caption keeper
  std::int32_t keepRunningQuietMinutes = kDefaultKeepRunningQuietMinutes;  // the keeper's; 0: none
  // The caption page's microphone. Empty: the browser's profile decides, as
  // without the setting; "default": the system's default microphone;
  // otherwise the device's id as the sound system names it.
  std::string microphone;
  std::string microphoneName;  // the device's label as the browser shows it
  bool keepDrawing = kDefaultKeepDrawing;  // the browser draws a covered caption window on
  bool transcript = false;       // the speech is written down as subtitle files (WebVTT and SRT)
  std::string transcriptFolder;  // where they go; empty: the folder "Transcripts" in the data folder
  bool obsCaptions = false;      // the captions go to OBS, which embeds them in its stream (CEA-608)
  std::string obsFolder;         // OBS's configuration folder; empty: OBS's standard one

  // Line 1..3 by number.
  LineStyle& line(int number) { return lines.at(number - 1); }
  const LineStyle& line(int number) const { return lines.at(number - 1); }
};

// The line a tab of the window stands for: tab 0 is line 1. Any other tab
// index stands for no line.
inline LineStyle* LineOfTab(CaptionSettings& settings, int tabIndex) {
  return tabIndex >= 0 && tabIndex < 3 ? &settings.lines[tabIndex] : nullptr;
}

}  // namespace rvx
