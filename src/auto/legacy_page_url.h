// The address of the legacy caption text page that the unattended launch opens.
#pragma once

#include <string>
#include <string_view>

#include "settings/auto_section_reader.h"

namespace rvx {

// "https://", the page's host, its path and a query of the stored values,
// each exactly as stored: nothing is escaped, trimmed or checked.
std::string BuildLegacyPageUrl(const AutoLaunchSettings& settings, std::string_view textHost);

}  // namespace rvx
