// Which browser build a stored browser path starts.
#pragma once

#include <string>

namespace rvx {

// Whether browserPath starts a Chromium build (see core/browser_build.h), looking through links
// and, for a bare name, the PATH as the start of the browser does.
bool ChosenBrowserIsChromium(const std::string& browserPath);

}  // namespace rvx
