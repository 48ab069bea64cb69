#include "window_win32/window_entry_win32.h"

#include <windows.h>

#include "form/settings_form.h"
#include "core/ui_language.h"
#include "platform/app_paths.h"
#include "platform/microphones.h"
#include "window_win32/screen_fonts_win32.h"
#include "window_win32/settings_window_win32.h"
#include "window_win32/win32_form_dialogs.h"

namespace rvx {

int RunSettingsWindow(UiLanguage language) {
  // The installed fonts are listed once the window is painted: a listing that
  // ran meanwhile would hold up the window's own use of the fonts.
  SettingsWindowWin32 window(nullptr, nullptr, nullptr, ScreenFontList, language, [] { return ListMicrophones(); });
  const std::string dataFolder = DataFolder();
  window.form().Create({SettingsFilePath(dataFolder), dataFolder});
  window.Show();
  return RunMessageLoop(window);
}

void ShowStartFailure(const std::string& message, UiLanguage language) {
  Win32FormDialogs(language).ShowError(message);
}

}  // namespace rvx
