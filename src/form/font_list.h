// The window's font list, into which the stored font indexes point.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rvx {

// Whether a sorts before b in the user's locale, without regard to case; the
// toolkit knows the locale's collation.
using CollateLess = std::function<bool(const std::string& a, const std::string& b)>;

// The installed families plus "Default", one entry per name, sorted with
// `less`, less the vertical-writing variants whose names begin with "@".
std::vector<std::string> BuildFontList(std::vector<std::string> families, const CollateLess& less);

// A family that several foundries supply is named "Family [Foundry]" by some
// toolkits; the list and the caption page know the family only.
std::string FamilyOfFace(std::string_view face);

}  // namespace rvx
