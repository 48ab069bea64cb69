#include "window/font_list.h"

#include <gtest/gtest.h>

#include <QSet>

namespace rvx {
namespace {

TEST(BuildFontList, SortsWithoutRegardToCaseAddsDefaultAndDropsVerticalFaces) {
  const QStringList list = BuildFontList(
      {"Zeta Sans", "@IPAGothic", "alpha", "IPAGothic", "Beta", "@Noto Sans CJK JP", "default x"});
  EXPECT_EQ(list, QStringList({"alpha", "Beta", "Default", "default x", "IPAGothic", "Zeta Sans"}));
}

TEST(BuildFontList, KeepsOneEntryPerNameAndDefaultAlone) {
  EXPECT_EQ(BuildFontList({"Default", "b", "b"}), QStringList({"b", "Default"}));
  EXPECT_EQ(BuildFontList({}), QStringList({"Default"}));
}

TEST(ScreenFontFamilies, NamesFamiliesWithoutTheirFoundry) {
  const QStringList list = BuildFontList(ScreenFontFamilies());
  EXPECT_TRUE(list.contains("Default"));
  for (const QString& name : list) EXPECT_FALSE(name.endsWith(']')) << name.toStdString();
  EXPECT_EQ(list.size(), QSet<QString>(list.begin(), list.end()).size());
}

}  // namespace
}  // namespace rvx
