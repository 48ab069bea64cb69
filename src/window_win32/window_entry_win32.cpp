#include "window_win32/window_entry_win32.h"

#include <windows.h>

#include <future>

#include "form/settings_form.h"
#include "form/ui_language.h"
#include "platform/app_paths.h"
#include "window_win32/screen_fonts_win32.h"
#include "window_win32/settings_window_win32.h"

namespace rvx {

int RunSettingsWindow() {
  // Listing the installed fonts takes about as long as building the controls;
  // it runs meanwhile, and the window shows without waiting for it.
  std::future<std::vector<std::string>> fonts = std::async(std::launch::async, ScreenFontList);
  const UiLanguage language = UiLanguageOfWindowsLanguageId(GetUserDefaultUILanguage());
  SettingsWindowWin32 window(nullptr, nullptr, nullptr, [&fonts] { return fonts.get(); }, language);
  window.form().Create({SettingsFilePath(), DataFolder()});
  window.Show();
  return RunMessageLoop(window);
}

}  // namespace rvx
