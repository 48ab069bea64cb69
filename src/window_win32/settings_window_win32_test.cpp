// The Windows settings window under Wine: the controls built from the table
// carry the user's actions to the form and the form's field groups back, sets
// by the program raise no event, and a whole session of typing, switching tabs
// and showing ends in the same settings file as the Linux build writes.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "core/browser_launch.h"
#include "core/page_addresses.h"
#include "core/settings_table.h"
#include "platform/wide_text_win32.h"
#include "testing/fake_form.h"
#include "testing/file_bytes.h"
#include "testing/process_win32.h"
#include "testing/temporary_folder.h"
#include "window_win32/settings_window_win32.h"

namespace rvx {
namespace {

// The font list the form tests use, so that indexes name the same fonts.
const std::vector<std::string> kFontList{"Alpha", "Beta+Sans", "Default", "IPAGothic", "Zeta Sans"};

std::string WindowText(HWND window) {
  wchar_t text[1024];
  return Utf8Text(std::wstring_view(text, static_cast<std::size_t>(GetWindowTextW(window, text, 1024))));
}

std::string ClipboardText() {
  if (!OpenClipboard(nullptr)) return "(clipboard closed)";
  std::string text = "(no text)";
  if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    text = Utf8Text(static_cast<const wchar_t*>(GlobalLock(data)));
    GlobalUnlock(data);
  }
  CloseClipboard();
  return text;
}

class WindowTest : public ::testing::Test {
 protected:
  // The window on `settings` (copied to the test's folder), shown, with fake
  // dialogs; a fake desktop too unless the test wants the real one.
  SettingsWindowWin32& Open(const std::string& settings, bool realDesktop = false,
                            UiLanguage language = UiLanguage::Japanese) {
    if (!settings.empty()) std::filesystem::copy_file(settings, settingsPath);
    window = std::make_unique<SettingsWindowWin32>(&dialogs, realDesktop ? nullptr : &desktop,
                                                   realDesktop ? nullptr : &platform, [] { return kFontList; }, language);
    window->form().Create({settingsPath.string(), dataFolder});
    window->Show();
    Pump();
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
  std::unique_ptr<SettingsWindowWin32> window;
};

TEST_F(WindowTest, ButtonClicksReachTheForm) {
  Open(RVX_FORM_TESTDATA "/window_actions.ini");
  Click(ControlId::CopyUrlButton);
  EXPECT_TRUE(desktop.clipboard.starts_with(PageAddresses{}.mainPage + "?recog=ja&")) << desktop.clipboard;
  Click(ControlId::ShowCaptionsButton);
  ASSERT_EQ(platform.programs.starts.size(), 1u);
  EXPECT_TRUE(platform.programs.starts[0].arguments.front().starts_with(PageAddresses{}.mainPage));
}

TEST_F(WindowTest, TheWindowSpeaksItsLanguage) {
  Open("", false, UiLanguage::English);
  EXPECT_EQ(WindowText(window->window()), "RVX Settings");
  EXPECT_EQ(WindowText(Control(ControlId::ShowCaptionsButton)), UiText(TextId::ShowCaptionsButton, UiLanguage::English));
  wchar_t first[64];
  SendMessageW(Control(ControlId::LanguageBox), CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(first));
  EXPECT_EQ(Utf8Text(first), "Afrikaans");
}

TEST_F(WindowTest, TheChromiumHintShowsBesideABrowserPathTheUserLeaves) {
  platform.chromiumBrowsers = {"C:\\Chromium\\chrome.exe"};
  Open("");
  const HWND hint = Control(ControlId::ChromiumHintLabel);
  EXPECT_FALSE(IsWindowVisible(hint));
  Type(ControlId::BrowserPathEdit, "C:\\Chromium\\chrome.exe", ControlId::DeployIdEdit);
  EXPECT_TRUE(IsWindowVisible(hint));
  Type(ControlId::BrowserPathEdit, "C:\\Chrome\\chrome.exe", ControlId::DeployIdEdit);
  EXPECT_FALSE(IsWindowVisible(hint));
}

// The status line follows the keeper's status file while the window is open.
TEST_F(WindowTest, TheKeepersStatusLineFollowsItsFile) {
  Open("", false, UiLanguage::English);
  const HWND line = Control(ControlId::KeeperStatusLabel);
  const auto waitFor = [&](const std::string& text) {
    for (int i = 0; i < 150 && WindowText(line) != text; ++i) {
      Sleep(20);
      Pump();
    }
    return WindowText(line);
  };
  Sleep(1100);
  Pump();
  EXPECT_EQ(WindowText(line), "") << "no keeper ran";
  std::ofstream(folder.path() / "RVX-captions.status", std::ios::binary)
      << "state=running\nrestarts=3\nlast-stop-time=15:02\nlast-stop-reason=network\nproblem=\n";
  const std::string expected = "Captions: running · restarted 3 times · last stop 15:02 network";
  EXPECT_EQ(waitFor(expected), expected);
  RECT area;
  GetWindowRect(line, &area);
  EXPECT_GT(area.right - area.left, 200) << "the label takes the size of its text";
}

TEST_F(WindowTest, FieldGroupsReachTheControlsAndComeBack) {
  Open("");
  // Every shared setting's control gives back what it was shown.
  int n = 0;
  for (const SettingRow& row : SettingsTable()) {
    const std::string text = "C:\\Program Files\\ブラウザ " + std::to_string(++n);
    if (row.shown == Shown::TextBox) {
      window->ShowText(row.control, text);
      EXPECT_EQ(WindowText(Control(row.control)), text);
      EXPECT_EQ(window->ReadText(row.control), text);
    }
    for (const bool checked : {true, false}) {
      if (row.shown != Shown::CheckBox) break;
      window->ShowCheck(row.control, checked);
      EXPECT_EQ(window->ReadCheck(row.control), checked) << text;
    }
    for (int item = -1; row.shown == Shown::Choice && item < static_cast<int>(row.choices.size()); ++item) {
      window->ShowChoice(row.control, item);
      EXPECT_EQ(window->ReadChoice(row.control), item) << text;
    }
  }
  window->ShowChoice(ControlId::HorizontalAlignmentGroup, 2);
  EXPECT_EQ(SendMessageW(window->items(ControlId::HorizontalAlignmentGroup)[2], BM_GETCHECK, 0, 0), BST_CHECKED);

  // An alignment past its group's last item checks the last, -1 none.
  window->ShowChoice(ControlId::HorizontalAlignmentGroup, 7);
  window->ShowChoice(ControlId::VerticalAlignmentGroup, -1);
  EXPECT_EQ(window->ReadChoice(ControlId::HorizontalAlignmentGroup), 2);
  EXPECT_EQ(window->ReadChoice(ControlId::VerticalAlignmentGroup), -1);

  window->ShowLineFields({3, 4, "31", "400", "5"});
  const LineFields line = window->ReadLineFields();
  EXPECT_EQ(line.language, 3);
  EXPECT_EQ(line.fontIndex, 4);
  EXPECT_EQ(WindowText(Control(ControlId::FontBox)), "Zeta Sans");
  EXPECT_EQ(line.size, "31");
  EXPECT_EQ(line.weight, "400");
  EXPECT_EQ(line.outlineWidth, "5");
  window->ShowLineFields({-1, 5, "", "", ""});
  EXPECT_EQ(window->ReadLineFields().fontIndex, -1);
  EXPECT_EQ(window->ReadLineFields().language, -1);
}

// Moved to a monitor of twice the pixel density, the window and every control
// take twice the table's 96-dpi sizes.
TEST_F(WindowTest, AChangeOfDpiScalesTheTablesGeometry) {
  Open("");
  const auto clientRect = [&](HWND control) {
    RECT area;
    GetWindowRect(control, &area);
    MapWindowPoints(nullptr, window->window(), reinterpret_cast<POINT*>(&area), 2);
    return area;
  };
  RECT suggested{0, 0, 0, 0};
  SendMessageW(window->window(), WM_DPICHANGED, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&suggested));
  RECT client;
  GetClientRect(window->window(), &client);
  EXPECT_EQ(client.right, 2 * kWindowWidth);
  EXPECT_EQ(client.bottom, 2 * kWindowHeight);
  const Rect browse = ControlOf(ControlId::BrowseBrowserButton).rect;
  const RECT scaled = clientRect(Control(ControlId::BrowseBrowserButton));
  EXPECT_EQ(scaled.left, 2 * browse.x);
  EXPECT_EQ(scaled.top, 2 * browse.y);
  EXPECT_EQ(scaled.right - scaled.left, 2 * browse.width);
  // Inside the group box on the tab page: the parents' places add up.
  const Rect group = ControlOf(ControlId::BrowserGroup).rect;
  const Rect height = ControlOf(ControlId::WindowHeightEdit).rect;
  EXPECT_EQ(clientRect(Control(ControlId::WindowHeightEdit)).left, 2 * (group.x + height.x));
}

// The form hears of a box only when the user leaves it for another control,
// and of a tab only when the user switches it.
TEST_F(WindowTest, SetsByTheProgramRaiseNoEventAndLeavingABoxDoes) {
  Open(RVX_FORM_TESTDATA "/window_actions.ini");
  SetFocus(Control(ControlId::SizeEdit));
  window->ShowLineFields({43, 0, "44", "900", "2"});
  SendMessageW(Control(ControlId::LineTabs), TCM_SETCURSEL, 1, 0);
  SendMessageW(Control(ControlId::FontBox), CB_SETCURSEL, 2, 0);
  Pump();
  EXPECT_EQ(WindowText(Control(ControlId::SizeEdit)), "44") << "no tab switch showed line 2";
  EXPECT_EQ(window->form().settings().lines[0].size, "20");
  EXPECT_EQ(window->form().settings().lines[0].fontIndex, 0);

  SendMessageW(Control(ControlId::LineTabs), TCM_SETCURSEL, 0, 0);
  SetFocus(Control(ControlId::WeightEdit));
  Pump();
  EXPECT_EQ(window->form().settings().lines[0].size, "44");
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(WindowTest, NumericBoxesRefuseOtherKeysWithABeepAndStopAtTheirLength) {
  Open("");
  const HWND weight = Control(ControlId::WeightEdit);
  const auto typeInto = [&](HWND box, wchar_t character) {
    SendMessageW(box, EM_SETSEL, 0x7fff, 0x7fff);
    SendMessageW(box, WM_CHAR, character, 0);
  };
  SetWindowTextW(weight, L"9");
  typeInto(weight, L'a');
  typeInto(weight, L'-');
  EXPECT_EQ(dialogs.beeps, 2);
  typeInto(weight, L'0');
  typeInto(weight, L'.');
  typeInto(weight, L'5');  // a fourth character: the box is full
  EXPECT_EQ(WindowText(weight), "90.");
  EXPECT_EQ(dialogs.beeps, 2);
  typeInto(weight, 8);
  EXPECT_EQ(WindowText(weight), "90");

  const HWND x = Control(ControlId::WindowXEdit);
  SetWindowTextW(x, L"");
  typeInto(x, L'-');
  typeInto(x, L'7');
  EXPECT_EQ(WindowText(x), "-7");
  // Text set by the program is never cut.
  SetWindowTextW(weight, L"123456");
  EXPECT_EQ(WindowText(weight), "123456");
  const HWND deployId = Control(ControlId::DeployIdEdit);
  typeInto(deployId, L'a');
  EXPECT_EQ(WindowText(deployId), "a");
  EXPECT_EQ(dialogs.beeps, 2);
}

// Tab follows the table's order through the tab page and the group box, a radio
// group is one stop at its checked item, the last stop leads to the first; Esc
// closes the window as a dialog's Cancel does, through the form's close.
TEST_F(WindowTest, KeysMoveAndCloseAsInADialog) {
  Open(RVX_FORM_TESTDATA "/window_actions.ini");
  const auto key = [&](WPARAM code) {
    MSG message{GetFocus(), WM_KEYDOWN, code, 0, 0, {}};
    if (!window->PreTranslate(message)) DispatchMessageW(&message);
    Pump();
  };
  const struct {
    HWND from;
    HWND to;
  } steps[] = {
      {Control(ControlId::BrowserPathEdit), Control(ControlId::BrowseBrowserButton)},
      {Control(ControlId::SentencePauseEdit), Control(ControlId::LineTabs)},
      {Control(ControlId::LineTabs), Control(ControlId::ChooseFontButton)},
      {Control(ControlId::FontBox), Control(ControlId::AppModeCheck)},
      {Control(ControlId::OutlineColorButton), Control(ControlId::TranslateCheck)},
      {Control(ControlId::WindowYEdit), window->items(ControlId::HorizontalAlignmentGroup)[1]},
      {window->items(ControlId::HorizontalAlignmentGroup)[1], window->items(ControlId::VerticalAlignmentGroup)[0]},
      {Control(ControlId::SensitiveWordsOffCheck), Control(ControlId::CompleteUrlEdit)},
      {Control(ControlId::UseCompleteUrlCheck), Control(ControlId::KeepRunningCheck)},
      {Control(ControlId::KeepRunningCheck), Control(ControlId::BrowserPathEdit)},
  };
  for (const auto& step : steps) {
    SetFocus(step.from);
    key(VK_TAB);
    EXPECT_EQ(GetFocus(), step.to) << "from " << WindowText(step.from);
  }

  SetFocus(Control(ControlId::DeployIdEdit));
  SetWindowTextW(Control(ControlId::DeployIdEdit), L"typed");
  key(VK_ESCAPE);
  EXPECT_FALSE(IsWindow(window->window()));
  EXPECT_NE(ReadBytes(settingsPath).find("GASKey=typed\r\n"), std::string::npos);
}

// Values the user never touches go back as they came: longer than an edit
// control's own limit (32,767 characters), or holding a NUL, at which
// SetWindowTextW would end the text. A value as long pasted into a box (a
// paste replaces the selection, as EM_REPLACESEL does) is saved whole.
TEST_F(WindowTest, LongValuesAndNulsAreSavedAsLoadedOrPasted) {
  const std::string withNul("AKfy\0Test", 9);
  for (const std::size_t length : {32768u, 40000u, 1000000u}) {
    SCOPED_TRACE(length);
    const std::string url = "https://captions.example/?q=" + std::string(length - 28, 'x');
    std::ofstream(settingsPath, std::ios::binary) << "[Settings]\r\nFirst=1\r\nCompleteURL=" << url
                                                  << "\r\nGASKey=" << withNul << "\r\nGoogleChrome=" << url
                                                  << "\r\n";
    Open("");
    const std::string pasted = "https://captions.example/?p=" + std::string(length - 28, 'y');
    SendMessageW(Control(ControlId::CompleteUrlEdit), EM_SETSEL, 0, -1);
    SendMessageW(Control(ControlId::CompleteUrlEdit), EM_REPLACESEL, TRUE,
                 reinterpret_cast<LPARAM>(WideText(pasted).c_str()));
    SendMessageW(window->window(), WM_CLOSE, 0, 0);
    Pump();
    ASSERT_FALSE(IsWindow(window->window()));
    const std::string saved = ReadBytes(settingsPath);
    for (const std::string& line : {"CompleteURL=" + pasted, "GASKey=" + withNul, "GoogleChrome=" + url}) {
      std::size_t count = 0;
      for (std::size_t at = saved.find(line + "\r\n"); at != std::string::npos; at = saved.find(line + "\r\n", at + 1))
        ++count;
      EXPECT_EQ(count, 2u) << line.substr(0, 40);
    }
    EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors.front();
  }
}

// The same actions as FormRun.ASessionOfActionsWritesTheSharedFixture in the
// form's tests, here through the window's controls, the real clipboard and a
// real browser start.
TEST_F(WindowTest, ASessionOfActionsStartsTheBrowserAndWritesTheSharedFixture) {
  const std::filesystem::path record = folder.path() / "record.txt";
  SetEnvironmentVariableW(L"RVX_RECORD_FILE", record.wstring().c_str());
  Open(RVX_FORM_TESTDATA "/window_actions.ini", true);
  const HWND tabs = Control(ControlId::LineTabs);

  Type(ControlId::DeployIdEdit, "AKfyTest", ControlId::BrowserPathEdit);
  Type(ControlId::SizeEdit, "36", ControlId::DeployIdEdit);
  Press(tabs, VK_RIGHT);
  ASSERT_EQ(window->LineTab(), 1);
  EXPECT_EQ(WindowText(Control(ControlId::SizeEdit)), "33");
  Type(ControlId::WeightEdit, "700", ControlId::OutlineWidthEdit);
  Type(ControlId::OutlineWidthEdit, "3", ControlId::DeployIdEdit);
  Press(Control(ControlId::FontBox), VK_DOWN);
  Click(ControlId::TranslateCheck);
  Press(tabs, VK_LEFT);
  ASSERT_EQ(window->LineTab(), 0);
  EXPECT_EQ(WindowText(Control(ControlId::SizeEdit)), "36");

  Type(ControlId::BrowserPathEdit, RVX_BROWSER_RECORDER, ControlId::DeployIdEdit);
  Click(ControlId::ShowCaptionsButton);
  const RecordedStart start = WaitForRecordedStart(record);
  Click(ControlId::CopyUrlButton);
  const std::string url = ClipboardText();
  EXPECT_NE(url.find("&speech_text_font=Alpha&trans_text_font=Beta%20Sans&"), std::string::npos) << url;
  const std::vector<std::string> expected{url,
                                          "--disable-features=CalculateNativeWinOcclusion",
                                          "--disable-extensions",
                                          "--disable-gpu",
                                          "--content-shell-hide-toolbar",
                                          "--content-shell",
                                          "--user-data-dir=" + dataFolder + "Profile",
                                          "--window-size=800,500",
                                          "--window-position=100,100"};
  EXPECT_EQ(std::vector<std::string>(start.arguments.begin() + 1, start.arguments.end()), expected);
  EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors.front();

  Type(ControlId::BrowserPathEdit, "C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe",
       ControlId::DeployIdEdit);
  SendMessageW(window->window(), WM_CLOSE, 0, 0);
  Pump();
  EXPECT_FALSE(IsWindow(window->window()));
  SetEnvironmentVariableW(L"RVX_RECORD_FILE", nullptr);
  EXPECT_EQ(ReadBytes(settingsPath), ReadBytes(RVX_FORM_TESTDATA "/window_actions.expected.ini"));
}

}  // namespace
}  // namespace rvx
