// Section and key names compare without regard to letter case; this gives the
// form they are compared in.
#pragma once

#include <string>
#include <string_view>

namespace rvx {

// Upper-cases ASCII letters and the letters of Latin-1, Latin Extended-A, Greek,
// Cyrillic and the full-width Latin forms. Other characters, and bytes that are
// not UTF-8, stay as they are.
std::string FoldName(std::string_view name);

}  // namespace rvx
