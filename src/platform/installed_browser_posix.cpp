/*
 * Hands the stored path back unchanged, without checking that it exists.
 */
#include "platform/installed_browser.h"

namespace rvx {

BrowserChoice FindBrowser(const std::string& storedPath) { return {storedPath, "", {}}; }

}  // namespace rvx
