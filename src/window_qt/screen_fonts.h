// The window's font list from the fonts Qt finds installed.
#pragma once

#include <string>
#include <vector>

namespace rvx {

// BuildFontList of the installed families, named without their foundry and
// sorted without regard to case in the user's locale.
std::vector<std::string> ScreenFontList();

}  // namespace rvx
