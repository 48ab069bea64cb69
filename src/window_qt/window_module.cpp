// The window run as a module the program loads only when it opens the
// settings window, so the unattended run never needs Qt.
#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <exception>

#include "platform/app_paths.h"
#include "window/main2.h"

extern "C" __attribute__((visibility("default"))) int RvxRunWindow(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationDisplayName(QString::fromUtf8("ピコルカ設定ツール"));
  try {
    rvx::TRVXSetting RVXSetting(rvx::WindowFiles{rvx::SettingsFilePath(), rvx::DataFolder()});
    RVXSetting.show();
    return QApplication::exec();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "RVX: %s\n", error.what());
    QMessageBox::critical(nullptr, QApplication::applicationDisplayName(), QString::fromUtf8(error.what()));
    return 1;
  }
}
