// Where OBS Studio keeps its configuration.
#pragma once

#include <string>

namespace rvx {

// `portableFolder` when it is not empty (a portable OBS keeps its configuration beside itself,
// and the user names that folder); else OBS's standard folder: $XDG_CONFIG_HOME/obs-studio or
// ~/.config/obs-studio on Linux, %APPDATA%\obs-studio on Windows. Empty when the environment
// names no such folder (no HOME, no APPDATA).
std::string ObsConfigFolder(const std::string& portableFolder);

}  // namespace rvx
