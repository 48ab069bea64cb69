/*
 * Checks BuildFontList on fixed names, so the results do not depend on the installed fonts.
 */
#include "window/font_list.h"

#include <gtest/gtest.h>

namespace rvx {
namespace {

TEST(BuildFontList, SortsWithoutRegardToCaseAddsDefaultAndDropsVerticalFaces) {
  const QStringList list = BuildFontList(
      {"Zeta Sans", "@IPAGothic", "alpha", "IPAGothic", "Beta", "@Noto Sans CJK JP", "default x"});
  // "Default" comes before the longer "default x", and "@IPAGothic" goes while "IPAGothic" stays.
  EXPECT_EQ(list, QStringList({"alpha", "Beta", "Default", "default x", "IPAGothic", "Zeta Sans"}));
}

TEST(BuildFontList, KeepsOneEntryPerNameAndDefaultAlone) {
  EXPECT_EQ(BuildFontList({"Default", "b", "b"}), QStringList({"b", "Default"}));
  EXPECT_EQ(BuildFontList({}), QStringList({"Default"}));
}

}  // namespace
}  // namespace rvx
