// The window's one read and one write of every setting, and the page
// addresses the user may override in the settings file.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/caption_settings.h"
#include "core/page_addresses.h"
#include "core/point.h"
#include "settings/settings_file.h"

namespace rvx {

// What a load found besides the settings themselves.
struct LoadedSettings {
  // The file has not yet been written by a close: the first-run message is due.
  bool firstRun = true;
  // The window's top-left corner: "Left" and "Top" of "Form", when both hold
  // integers. One without the other says nothing usable about where the
  // window stood.
  std::optional<Point> position;
  // The build's page addresses with the user's overrides applied.
  PageAddresses pages;
  // The lines' font names as the last save stored them for the unattended
  // run (FontNameOfSaved), empty where none is stored: what a window can show
  // before it knows the font list into which the stored indexes point.
  std::array<std::string, 3> savedFontNames;
};

// Reads every setting into `settings`, whose current values are the defaults
// (an empty browserPath defaults to DefaultChromePath()). Sets mainPageUrl to
// the main page address and resolves the font names against `fontList`, the
// window's font list without its "@" entries. Throws std::runtime_error when the
// file exists but cannot be read; nothing is read then.
LoadedSettings LoadSettingsFile(const std::string& path, CaptionSettings& settings,
                                const std::vector<std::string>& fontList);
LoadedSettings LoadSettingsFile(const SettingsFile& file, CaptionSettings& settings,
                                const std::vector<std::string>& fontList);

// Writes the window position (none: "Top" and "Left" stay as the file has
// them), every setting and the copy for the unattended run into the file's
// current content and replaces the file. `fontBoxText` is
// the text the font box shows. Throws std::runtime_error naming the path and
// the reason; the old file is then left as it was.
void SaveSettingsFile(const std::string& path, const CaptionSettings& settings,
                      std::optional<Point> position, std::string_view fontBoxText);
// The same writes into an open document, without UpdateFile.
void WriteSettings(SettingsFile& file, const CaptionSettings& settings, std::optional<Point> position,
                   std::string_view fontBoxText);

// The build's page addresses with the user's overrides from the "Pages"
// section ("MainPage", "TextHost", "HowToPage"); an empty value overrides nothing.
PageAddresses ReadPageAddresses(const SettingsFile& file);

}  // namespace rvx
