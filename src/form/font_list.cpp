/*
 * Builds the list that stored font indexes point into, so changing its order or filtering changes
 * which font a stored index means.
 */
#include "form/font_list.h"

#include <algorithm>

namespace rvx {

std::vector<std::string> BuildFontList(std::vector<std::string> families, const CollateLess& less) {
  families.push_back("Default");
  std::vector<std::string> list;
  for (std::string& family : families)
    if (std::ranges::find(list, family) == list.end()) list.push_back(std::move(family));
  std::ranges::stable_sort(list, less);
  std::erase_if(list, [](const std::string& name) { return name.starts_with('@'); });
  return list;
}

std::string FamilyOfFace(std::string_view face) {
  // Searching from the end drops one foundry only: "A [x] [y]" becomes "A [x]".
  const std::size_t foundry = face.rfind(" [");
  if (foundry != std::string_view::npos && foundry > 0 && face.ends_with(']')) face = face.substr(0, foundry);
  return std::string(face);
}

}  // namespace rvx
