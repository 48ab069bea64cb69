// Where RVX finds itself, its settings file and the browser profile, and which
// browser it starts when none is stored.
#pragma once

#include <string>

namespace rvx {

// Full path of the running executable.
std::string ExecutablePath();

// Folder of the settings file and of the browser's "Profile" folder, ending in
// the path separator: the executable's folder when it is writable (a portable
// copy) and, on Linux, no one outside the user's side may write to it (see
// OnlyTheUsersSideMayWrite); otherwise the user's configuration folder for RVX.
std::string DataFolder();

// The settings file: the executable's file name with its extension replaced by
// ".ini", in `dataFolder` (DataFolder(), which asks the file system, so a caller
// that needs both asks once).
std::string SettingsFilePath(const std::string& dataFolder);

// The browser started when no path is stored: the first installed
// Chrome-family browser, or the platform's usual one when none is installed.
std::string DefaultChromePath();

}  // namespace rvx
