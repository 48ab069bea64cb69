// Opening a web page in the user's default browser (the how-to page).
#pragma once

#include <string>

namespace rvx {

// Hands the address to the desktop and returns at once; throws std::runtime_error
// naming the address and the system's reason when the desktop cannot open it.
void OpenWebPage(const std::string& url);

}  // namespace rvx
