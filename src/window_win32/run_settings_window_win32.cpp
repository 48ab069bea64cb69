// The settings window run of RVX.exe.
#include "form/settings_form.h"
#include "platform/app_paths.h"
#include "settings_window.h"
#include "window_win32/screen_fonts_win32.h"
#include "window_win32/settings_window_win32.h"

namespace rvx {

// The form gets its settings path and data folder before the window shows; the result is the
// message loop's exit code.
int RunSettingsWindow() {
  SettingsWindowWin32 window(nullptr, nullptr, ScreenFontList());
  window.form().Create({SettingsFilePath(), DataFolder()});
  window.Show();
  return RunMessageLoop(window);
}

}  // namespace rvx
