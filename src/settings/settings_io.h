// The window's one read and one write of every setting, and the page
// addresses the user may override in the settings file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/caption_settings.h"
#include "core/page_addresses.h"
#include "settings/settings_file.h"

namespace rvx {

struct WindowPosition {
  std::int32_t top = 0;
  std::int32_t left = 0;
};

// What only the settings window has when it loads the settings.
struct WindowSide {
  // The font list the stored font positions point into ("@" entries removed).
  std::vector<std::string> fontList;
  // Where the system placed the new window: the default of the stored position.
  WindowPosition position;
  // Called right after the file is opened, before anything else is read, when
  // the file has not yet been written by a close. May be empty.
  std::function<void()> showFirstRunMessage;
  // Called with the stored position as soon as it is read. May be empty.
  std::function<void(WindowPosition)> moveWindow;
};

// Reads every setting into `settings`, whose current values are the defaults
// (an empty GoogleChrome defaults to DefaultChromePath()). Sets baseurl to the
// main page address and resolves the font names against the font list. Returns
// the page addresses, the user's overrides applied. Throws std::runtime_error
// when the file exists but cannot be read; nothing is read then.
PageAddresses LoadSettingsFile(const std::string& path, CaptionSettings& settings,
                               const WindowSide& window);
PageAddresses LoadSettingsFile(const SettingsFile& file, CaptionSettings& settings,
                               const WindowSide& window);

// Writes the window position, every setting and the copy for the unattended
// run into the file's current content and replaces the file. `fontBoxText` is
// the text the font box shows. Throws std::runtime_error naming the path and
// the reason; the old file is then left as it was.
void SaveSettingsFile(const std::string& path, const CaptionSettings& settings,
                      WindowPosition position, std::string_view fontBoxText);
// The same writes into an open document, without UpdateFile.
void WriteSettings(SettingsFile& file, const CaptionSettings& settings, WindowPosition position,
                   std::string_view fontBoxText);

// The build's page addresses with the user's overrides from the "Pages"
// section ("MainPage", "TextHost", "HowToPage"); an empty value overrides nothing.
PageAddresses ReadPageAddresses(const SettingsFile& file);

}  // namespace rvx
