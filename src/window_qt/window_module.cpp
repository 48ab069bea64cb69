// The window run as a module the program loads only when it opens the
// settings window, so the unattended run never needs Qt.
#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <exception>

#include "form/control_table.h"
#include "platform/app_paths.h"
#include "window_qt/display_check.h"
#include "window_qt/screen_fonts.h"
#include "window_qt/settings_window.h"

extern "C" __attribute__((visibility("default"))) int RvxRunWindow(int argc, char** argv) {
  // Qt aborts the process when it cannot reach its display; say why instead.
  if (const std::optional<std::string> problem = rvx::UnreachableDisplay()) {
    std::fprintf(stderr, "RVX: %s\n", problem->c_str());
    return 1;
  }
  QApplication application(argc, argv);
  QApplication::setApplicationDisplayName(QString::fromUtf8(rvx::UiText(rvx::TextId::WindowTitle).data()));
  try {
    rvx::SettingsWindow window(nullptr, nullptr, rvx::ScreenFontList());
    window.form().Create({rvx::SettingsFilePath(), rvx::DataFolder()});
    window.show();
    return QApplication::exec();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "RVX: %s\n", error.what());
    QMessageBox::critical(nullptr, QApplication::applicationDisplayName(), QString::fromUtf8(error.what()));
    return 1;
  }
}
