// The settings window under Wine as its tests open it: on a settings file
// copied to a folder of the test's own, shown, with fake dialogs and a fake
// desktop and platform unless a test wants the real ones, and the steps a user
// takes in it.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/wide_text_win32.h"
#include "testing/fake_form.h"
#include "testing/temporary_folder.h"
#include "window_win32/settings_window_win32.h"

namespace rvx {

// The font list the form tests use, so that indexes name the same fonts.
inline const std::vector<std::string> kFontList{"Alpha", "Beta+Sans", "Default", "IPAGothic", "Zeta Sans"};

inline std::string WindowText(HWND window) {
  wchar_t text[1024];
  return Utf8Text(std::wstring_view(text, static_cast<std::size_t>(GetWindowTextW(window, text, 1024))));
}

class WindowTest : public ::testing::Test {
 protected:
  // The window on `settings` (copied to the test's folder), shown, with fake
  // dialogs; a fake desktop too unless the test wants the real one. Its font
  // list has filled.
  SettingsWindowWin32& Open(const std::string& settings, bool realDesktop = false,
                            UiLanguage language = UiLanguage::Japanese) {
    OpenBeforeTheFontList(settings, realDesktop, language);
    for (int i = 0; i < 1000 && fontListsGiven == 0; ++i) {
      Sleep(5);
      Pump();
    }
    EXPECT_EQ(fontListsGiven, 1);
    return *window;
  }

  // The same, as it stands once shown: painted, its font list not yet asked for.
  SettingsWindowWin32& OpenBeforeTheFontList(const std::string& settings, bool realDesktop = false,
                                             UiLanguage language = UiLanguage::Japanese) {
    if (!settings.empty()) std::filesystem::copy_file(settings, settingsPath);
    fontListsGiven = 0;
    microphoneListsGiven = 0;
    window = std::make_unique<SettingsWindowWin32>(
        &dialogs, realDesktop ? nullptr : &desktop, realDesktop ? nullptr : &platform,
        [this] {
          ++fontListsGiven;
          return kFontList;
        },
        language,
        [this] {
          ++microphoneListsGiven;
          return microphones;
        });
    window->form().Create({settingsPath.string(), dataFolder});
    window->Show();
    return *window;
  }

  // Runs what the window has queued, as its message loop would.
  void Pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT || window->PreTranslate(message)) continue;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }

  HWND Control(ControlId id) { return window->control(id); }

  // What the user does: focus a box, type its text, leave it for `next`.
  void Type(ControlId box, const std::string& text, ControlId next) {
    SetFocus(Control(box));
    SetWindowTextW(Control(box), WideText(text).c_str());
    SetFocus(Control(next));
    Pump();
  }
  void Press(HWND control, WPARAM key) {
    SetFocus(control);
    SendMessageW(control, WM_KEYDOWN, key, 0);
    SendMessageW(control, WM_KEYUP, key, 0);
    Pump();
  }
  void Click(ControlId button) {
    SendMessageW(Control(button), BM_CLICK, 0, 0);
    Pump();
  }

  TemporaryFolderForTests folder;
  const std::filesystem::path settingsPath = folder.path() / "RVX.ini";
  const std::string dataFolder = folder.path().string() + "\\";
  FakeFormDialogs dialogs;
  FakeFormDesktop desktop;
  FakePlatformServices platform;
  int fontListsGiven = 0;  // times the window asked for its font list
  std::vector<Microphone> microphones;  // the devices the window's microphone list gives
  int microphoneListsGiven = 0;         // times the window asked for them
  std::unique_ptr<SettingsWindowWin32> window;
};

}  // namespace rvx
