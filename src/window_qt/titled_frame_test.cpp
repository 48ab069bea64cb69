#include "window_qt/titled_frame.h"

#include <gtest/gtest.h>

#include <QImage>

namespace rvx {
namespace {

// The frame's top line runs at the middle of the title's line and leaves a gap
// where the title stands: the title is never crossed by it.
TEST(TitledFrame, TheFramesLineStopsAtTheTitle) {
  QWidget page;
  page.setStyleSheet({});
  page.resize(200, 60);
  TitledFrame group("Chrome window", &page);
  group.setGeometry(0, 0, 200, 60);
  page.show();
  const QImage image = group.grab().toImage();
  const QRect title = group.TitleRect();
  ASSERT_GT(group.FrameTop(), 0);
  ASSERT_LT(group.FrameTop(), title.bottom());
  ASSERT_LT(title.right(), 200);
  const QColor background = group.palette().color(QPalette::Window);
  const QColor left = image.pixelColor(2, group.FrameTop());
  const QColor gap = image.pixelColor(title.left() + 1, group.FrameTop());
  const QColor right = image.pixelColor(title.right() + 4, group.FrameTop());
  EXPECT_NE(left, background) << "the line left of the title";
  EXPECT_NE(right, background) << "the line right of the title";
  EXPECT_EQ(gap, background) << "no line through the title";
  EXPECT_EQ(image.pixelColor(100, 2), background) << "nothing above the line";
}

// A title longer than its group stops at the group's edge.
TEST(TitledFrame, ALongTitleStaysWithinTheGroup) {
  TitledFrame group("A title much longer than the narrow group it names", nullptr);
  group.resize(80, 40);
  EXPECT_LE(group.TitleRect().right(), 80);
}

}  // namespace
}  // namespace rvx
