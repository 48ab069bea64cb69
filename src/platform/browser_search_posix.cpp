/*
 * Hands the stored path back unchanged, without any search.
 */
#include "platform/browser_search.h"

namespace rvx {

BrowserChoice FindBrowser(const std::string& storedPath) { return {storedPath, "", {}}; }

}  // namespace rvx
