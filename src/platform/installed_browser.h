// Finding the browser to start when the stored path leads nowhere
// (core/browser_search.h has the order of the places).
#pragma once

#include <string>

#include "core/browser_search.h"

namespace rvx {

// On Windows the search of ChooseBrowser on this machine; elsewhere the stored
// path as it is (a Linux browser is found on the PATH when started).
BrowserChoice FindBrowser(const std::string& storedPath);

}  // namespace rvx
