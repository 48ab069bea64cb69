/*
 * Runs the font list and the foundry stripping on small literal inputs, with a simple caseless
 * comparison standing in for the toolkit's collation.
 */
#include "form/font_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace rvx {
namespace {

bool CaselessLess(const std::string& a, const std::string& b) {
  // The bytes are taken as unsigned char because tolower is undefined for negative values other
  // than EOF.
  return std::ranges::lexicographical_compare(a, b, [](unsigned char x, unsigned char y) {
    return std::tolower(x) < std::tolower(y);
  });
}

TEST(BuildFontList, SortsWithTheToolkitsCollationAddsDefaultAndDropsVerticalFaces) {
  EXPECT_EQ(BuildFontList({"Zeta Sans", "@IPAGothic", "alpha", "IPAGothic", "Beta", "@Noto Sans CJK JP", "default x"},
                          CaselessLess),
            (std::vector<std::string>{"alpha", "Beta", "Default", "default x", "IPAGothic", "Zeta Sans"}));
}

TEST(BuildFontList, KeepsOneEntryPerNameAndDefaultAlone) {
  EXPECT_EQ(BuildFontList({"Default", "b", "b"}, CaselessLess), (std::vector<std::string>{"b", "Default"}));
  // Even with no installed families the list has one entry, "Default".
  EXPECT_EQ(BuildFontList({}, CaselessLess), std::vector<std::string>{"Default"});
}

TEST(FamilyOfFace, DropsTheFoundryOnly) {
  // A bracket counts as a foundry only after a name and a space and at the very end, so "[GOOG]"
  // and "A [b] c" stay whole.
  const struct { const char* face; const char* family; } cases[] = {
      {"Noto Sans [GOOG]", "Noto Sans"}, {"Noto Sans", "Noto Sans"}, {"[GOOG]", "[GOOG]"},
      {"A [b] c", "A [b] c"},            {"A [x] [y]", "A [x]"},     {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FamilyOfFace(c.face), c.family) << c.face;
}

}  // namespace
}  // namespace rvx
