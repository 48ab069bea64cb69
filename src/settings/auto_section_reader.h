// The unattended launch's reading of the "Auto" section of the settings file.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/auto_launch_settings.h"
#include "settings/settings_file.h"

namespace rvx {

// The "Auto" section's values; a missing key gives the field's default, and
// `defaultChromePath` for browserPath. A key with an empty value gives the
// empty text. A number that is not one gives the default too, and `warn` is
// told which key of which section holds what, in which file.
AutoLaunchSettings ReadAutoLaunchSettings(const SettingsFile& file,
                                          std::string_view defaultChromePath,
                                          const std::function<void(std::string_view)>& warn = {});

}  // namespace rvx
