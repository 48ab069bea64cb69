/*
 * Drives a shown RadioGroup through index sets, a mouse click and its layout, checking that
 * program and user reach the same value.
 */
#include "window_qt/radio_group.h"

#include <gtest/gtest.h>

#include <QRadioButton>
#include <QTest>

namespace rvx {
namespace {

TEST(RadioGroup, ItemIndexIsTheCheckedItemOrMinusOne) {
  RadioGroup group("where", {"left", "centre", "right"}, 3, nullptr);
  group.resize(158, 36);
  group.show();
  EXPECT_EQ(group.itemIndex(), -1);

  const struct { int given; int shown; } cases[] = {{1, 1}, {7, 2}, {-1, -1}, {0, 0}, {-5, -1}, {2, 2}};
  for (const auto& c : cases) {
    group.setItemIndex(c.given);
    EXPECT_EQ(group.itemIndex(), c.shown) << c.given;
  }

  QTest::mouseClick(group.item(1), Qt::LeftButton);
  EXPECT_EQ(group.itemIndex(), 1);
}

TEST(RadioGroup, PlacesItemsSideBySideInTheirColumns) {
  RadioGroup group("where", {"down", "up"}, 2, nullptr);
  group.resize(126, 36);
  group.show();
  EXPECT_EQ(group.item(0)->y(), group.item(1)->y());
  // At 126 pixels a column is (126 - 10) / 2 = 58 wide, so the items start at 8 and 66 and the
  // first ends at 65.
  EXPECT_LT(group.item(0)->geometry().right(), group.item(1)->x());
  EXPECT_LE(group.item(1)->geometry().right(), 126);
  EXPECT_LE(group.item(1)->geometry().bottom(), 36);
}

}  // namespace
}  // namespace rvx
