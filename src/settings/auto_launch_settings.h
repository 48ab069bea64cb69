// The unattended launch's reading of the "Auto" section of the settings file.
#pragma once

#include <string>
#include <string_view>

#include "core/auto_launch_settings.h"
#include "settings/settings_file.h"

namespace rvx {

// The "Auto" section's values; a missing key gives the field's default, and
// `defaultChromePath` for browserPath. A key with an empty value gives the
// empty text.
AutoLaunchSettings ReadAutoLaunchSettings(const SettingsFile& file,
                                          std::string_view defaultChromePath);

}  // namespace rvx
