#include "window_qt/window_entry.h"

#include <QApplication>
#include <QTranslator>
#include <cstdio>
#include <exception>

#include "form/control_table.h"
#include "form/failure_message.h"
#include "form/whole_path.h"
#include "platform/user_language.h"
#include "platform/app_paths.h"
#include "platform/desktop_session.h"
#include "window_qt/display_check.h"
#include "platform/environment_variable.h"
#include "platform/microphones.h"
#include "launch/keeper_start.h"
#include "platform/platform_services.h"
#include "window_qt/qt_form_desktop.h"
#include "window_qt/qt_form_dialogs.h"
#include "window_qt/qt_translation.h"
#include "window_qt/screen_fonts.h"
#include "window_qt/settings_window.h"

int RvxRunWindow(int argc, char** argv) {
  // Read before Qt starts: the platform chosen here is the one Qt is given.
  // A platform the user set keeps its word.
  using rvx::EnvironmentVariable;
  // One connection to the X server serves the session choice, the display check and the caption
  // windows.
  const std::shared_ptr<rvx::DisplayConnection> display = rvx::NewDisplayConnection();
  rvx::DisplaySession session = rvx::CurrentDisplaySession(*display);
  if (!session.windowPlatform.empty() && EnvironmentVariable("QT_QPA_PLATFORM").empty())
    ::setenv("QT_QPA_PLATFORM", session.windowPlatform.c_str(), 1);
  const rvx::UiLanguage language = rvx::UserUiLanguage();
  // Qt aborts the process when it cannot reach its display; say why instead.
  if (const std::optional<std::string> problem = rvx::UnreachableDisplay(*display, language)) {
    std::fprintf(stderr, "RVX: %s\n", problem->c_str());
    return 1;
  }
  QApplication application(argc, argv);
  QApplication::setApplicationDisplayName(QString::fromUtf8(rvx::UiText(rvx::TextId::WindowTitle, language).data()));
  // Qt's dialogs speak the window's language.
  const std::unique_ptr<QTranslator> qtTexts = rvx::InstallQtTranslation(language);
  try {
    rvx::QtFormDesktop desktop;
    const std::unique_ptr<rvx::PlatformServices> platform =
        rvx::MakePlatformServices(std::move(session), display, rvx::KeeperStarters(/*endsAtOnce=*/false));
    rvx::SettingsWindow window(nullptr, desktop, *platform, rvx::ScreenFontList(), language,
                               [] { return rvx::ListMicrophones(); });
    const std::string dataFolder = rvx::DataFolder();
    window.form().Create({rvx::SettingsFilePath(dataFolder), dataFolder});
    window.show();
    return QApplication::exec();
  } catch (const std::exception& error) {
    // The window could not open (no folder for the settings, say): told in its language, on the
    // terminal and in the box its own failures show in.
    const std::string message = rvx::ErrorMessage(error, language);
    std::fprintf(stderr, "RVX: %s\n", rvx::PlainMessage(message).c_str());
    rvx::QtFormDialogs(nullptr).ShowError(message);
    return 1;
  }
}
