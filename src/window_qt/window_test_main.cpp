// Runs the window tests inside a QApplication on the offscreen platform, so
// they open no window on the user's desktop and need no display.
#include <gtest/gtest.h>

#include <QApplication>

#include "form/control_table.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QApplication::setApplicationDisplayName(QString::fromUtf8(rvx::UiText(rvx::TextId::WindowTitle).data()));
  return RUN_ALL_TESTS();
}
