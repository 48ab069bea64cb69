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
#include <thread>

#include "core/browser_launch.h"
#include "core/page_addresses.h"
#include "core/settings_table.h"
#include "platform/keeper_lock.h"
#include "platform/wide_text_win32.h"
#include "testing/clipboard_text_win32.h"
#include "testing/fake_form.h"
#include "testing/file_bytes.h"
#include "testing/placeholder_warning.h"
#include "testing/process_win32.h"
#include "testing/temporary_folder.h"
#include "testing/window_fixture_win32.h"

namespace rvx {
namespace {

TEST_F(WindowTest, ButtonClicksReachTheForm) {
  Open(RVX_FORM_TESTDATA "/window_actions.ini");
  Click(ControlId::CopyUrlButton);
  EXPECT_TRUE(desktop.clipboard.starts_with(PageAddresses{}.mainPage + "?recog=ja&")) << desktop.clipboard;
  Click(ControlId::ShowCaptionsButton);
  ASSERT_EQ(platform.programs.starts.size(), 1u);
  EXPECT_TRUE(platform.programs.starts[0].arguments.front().starts_with(PageAddresses{}.mainPage));
}

// Copy URL says on its button that it copied, and its caption in the window's
// language comes back after the notice's time.
TEST_F(WindowTest, CopyUrlSaysItCopiedThenShowsItsCaptionAgain) {
  Open(RVX_FORM_TESTDATA "/window_actions.ini", false, UiLanguage::English);
  const HWND copy = Control(ControlId::CopyUrlButton);
  Click(ControlId::CopyUrlButton);
  EXPECT_EQ(WindowText(copy), "Copied");
  window->ShowButtonNotice(ControlId::CopyUrlButton, "Copied again", 1);
  EXPECT_EQ(WindowText(copy), "Copied again");
  for (int i = 0; i < 2000 && WindowText(copy) != "Copy URL"; ++i) {
    Sleep(5);
    Pump();
  }
  EXPECT_EQ(WindowText(copy), "Copy URL");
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

// The page address line shows from the start, with its placeholder note when the build's address
// is one; the window numbers' hint shows when a box with a number the browser cannot use is left.
TEST_F(WindowTest, TheNotesShowThePageAndTheWindowNumbersTheBrowserCannotUse) {
  Open("");
  const HWND address = Control(ControlId::PageAddressLabel);
  EXPECT_TRUE(IsWindowVisible(address));
  EXPECT_EQ(WindowText(address), "字幕ページ: " + PageAddresses{}.mainPage);
  EXPECT_EQ(IsWindowVisible(Control(ControlId::PlaceholderPageLabel)) != FALSE,
            PageAddresses{}.mainPage.find(".example/") != std::string::npos);
  const HWND hint = Control(ControlId::WindowNumbersHintLabel);
  EXPECT_FALSE(IsWindowVisible(hint));
  Type(ControlId::WindowHeightEdit, "5", ControlId::WindowWidthEdit);
  EXPECT_TRUE(IsWindowVisible(hint));
  EXPECT_EQ(WindowText(hint), "縦幅(px) 5 は小さすぎます（50 以上）");
  RECT place{};
  GetWindowRect(hint, &place);
  EXPECT_GT(place.right - place.left, 100);
  Type(ControlId::WindowHeightEdit, "500", ControlId::WindowWidthEdit);
  EXPECT_FALSE(IsWindowVisible(hint));
}

// The OBS switch and a pick in the recognised language's list reach the form, which shows the
// CEA-608 line under the switch; the folder buttons open the folder dialog and show its choice.
TEST_F(WindowTest, TheObsSwitchTheLanguageAndTheFolderButtonsReachTheForm) {
  Open("");
  const HWND hint = Control(ControlId::ObsCaptionsHintLabel);
  EXPECT_FALSE(IsWindowVisible(hint));
  Click(ControlId::ObsCaptionsCheck);
  EXPECT_TRUE(IsWindowVisible(hint));
  EXPECT_TRUE(WindowText(hint).starts_with("日本語は CEA-608")) << WindowText(hint);
  Press(Control(ControlId::LanguageBox), VK_UP);  // Italian
  EXPECT_FALSE(IsWindowVisible(hint));
  Press(Control(ControlId::LanguageBox), VK_DOWN);  // Japanese again
  EXPECT_TRUE(IsWindowVisible(hint));
  Click(ControlId::ObsCaptionsCheck);
  EXPECT_FALSE(IsWindowVisible(hint));

  const struct {
    ControlId button;
    ControlId box;
  } folders[] = {{ControlId::BrowseTranscriptFolderButton, ControlId::TranscriptFolderEdit},
                 {ControlId::BrowseObsFolderButton, ControlId::ObsFolderEdit}};
  for (const auto& f : folders) {
    dialogs.folderAnswer = "D:\\" + std::to_string(static_cast<int>(f.box)) + " \xE5\xAD\x97\xE5\xB9\x95";
    Click(f.button);
    EXPECT_EQ(WindowText(Control(f.box)), *dialogs.folderAnswer);
  }
  EXPECT_EQ(dialogs.folderOpenedIn.size(), 2u);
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
  // A keeper holds the data folder's lock while it runs: the status is believed only then.
  ASSERT_TRUE(TakeKeeperLock((folder.path() / "RVX-captions.lock").string()));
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

// The window shows before the installed fonts are listed: its font box holds
// the lines' stored fonts alone, the shown line's selected, and the sample
// shows them. The whole list fills once the window is painted, the selection
// unchanged, and a close before then saves the fonts exactly as loaded.
TEST_F(WindowTest, TheStoredFontsShowBeforeTheFontListFillsAndACloseBeforeThenKeepsThem) {
  const std::string stored =
      "[Form]\r\nTop=100\r\nLeft=120\r\n[Settings]\r\nFirst=1\r\nFonts1=3\r\nFonts2=4\r\nFonts3=3\r\n"
      "[Auto]\r\nFonts1=IPAGothic\r\nFonts2=Zeta%20Sans\r\nFonts3=IPAGothic\r\n";
  const auto closeWindow = [&] {
    SendMessageW(window->window(), WM_CLOSE, 0, 0);
    Pump();
    EXPECT_FALSE(IsWindow(window->window()));
    return ReadBytes(settingsPath);
  };

  WriteBytes(settingsPath, stored);
  Open("");
  const HWND fontBox = Control(ControlId::FontBox);
  EXPECT_EQ(SendMessageW(fontBox, CB_GETCOUNT, 0, 0), static_cast<LRESULT>(kFontList.size()));
  EXPECT_EQ(SendMessageW(fontBox, CB_GETCURSEL, 0, 0), 3);
  EXPECT_EQ(window->sample().shown().lines[1].face, "Zeta Sans");
  const std::string closedAfterTheList = closeWindow();
  EXPECT_NE(closedAfterTheList.find("Fonts1=3\r\nFonts2=4\r\nFonts3=3\r\n"), std::string::npos);
  EXPECT_NE(closedAfterTheList.find("Fonts1=IPAGothic\r\nFonts2=Zeta%20Sans\r\nFonts3=IPAGothic\r\n"),
            std::string::npos);

  WriteBytes(settingsPath, stored);
  OpenBeforeTheFontList("");
  EXPECT_EQ(fontListsGiven, 0);
  EXPECT_EQ(SendMessageW(Control(ControlId::FontBox), CB_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(WindowText(Control(ControlId::FontBox)), "IPAGothic");
  EXPECT_EQ(window->sample().shown().lines[0].face, "IPAGothic");
  EXPECT_EQ(window->sample().shown().lines[1].face, "Zeta Sans");
  EXPECT_EQ(closeWindow(), closedAfterTheList);
  EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors.front();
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

// Copy URL while another program holds the clipboard open (here a thread of the test's, which
// Windows tells apart alike): said in the window's language as that, not as the "access denied" the
// system's code says, and the clipboard keeps what it held.
TEST_F(WindowTest, CopyUrlWhileTheClipboardIsHeldSaysSoInTheWindowsLanguage) {
  const struct {
    UiLanguage language;
    std::string said;
  } cases[] = {
      {UiLanguage::Japanese,
       "クリップボードにコピーできません:\nほかのプログラムがクリップボードを使用中です。少し待ってから、もう一度試してください。"},
      {UiLanguage::English, "Cannot copy to the clipboard:\nAnother program holds the clipboard. Wait a moment, then try again."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    window.reset();
    std::filesystem::remove(settingsPath);
    dialogs = FakeFormDialogs{};
    Open(RVX_FORM_TESTDATA "/window_actions.ini", true, c.language);
    const HANDLE held = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread holder([&] {
      const bool opened = OpenClipboard(nullptr);
      SetEvent(held);
      WaitForSingleObject(done, INFINITE);
      if (opened) CloseClipboard();
    });
    WaitForSingleObject(held, INFINITE);
    Click(ControlId::CopyUrlButton);
    SetEvent(done);
    holder.join();
    CloseHandle(held);
    CloseHandle(done);
    EXPECT_EQ(WithoutPlaceholderWarning(dialogs.errors), std::vector<std::string>{c.said});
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
                                          "--window-position=100,100",
                                          "--disable-backgrounding-occluded-windows",
                                          "--disable-renderer-backgrounding",
                                          "--disable-background-timer-throttling"};
  EXPECT_EQ(std::vector<std::string>(start.arguments.begin() + 1, start.arguments.end()), expected);
  EXPECT_EQ(WithoutPlaceholderWarning(dialogs.errors), std::vector<std::string>{});

  Type(ControlId::BrowserPathEdit, "C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe",
       ControlId::DeployIdEdit);
  SendMessageW(window->window(), WM_CLOSE, 0, 0);
  Pump();
  EXPECT_FALSE(IsWindow(window->window()));
  SetEnvironmentVariableW(L"RVX_RECORD_FILE", nullptr);
  EXPECT_EQ(ReadBytes(settingsPath), ReadBytes(RVX_FORM_TESTDATA "/window_actions.expected.ini"));
}

// The microphone box: read once the window is painted, not before, read again each time it opens,
// and the user's pick reaches the form.
TEST_F(WindowTest, TheMicrophonesAreListedAfterThePaintAndAtEachOpeningAndAPickReachesTheForm) {
  const auto entries = [](HWND box) {
    std::string texts;
    for (LRESULT i = 0; i < SendMessageW(box, CB_GETCOUNT, 0, 0); ++i) {
      wchar_t text[256];
      SendMessageW(box, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
      texts += (i ? "|" : "") + Utf8Text(text);
    }
    return texts;
  };
  microphones = {{"{0.0.1.00000000}.{a}", "マイク (USB)"}};
  OpenBeforeTheFontList("", false, UiLanguage::English);
  const HWND box = Control(ControlId::MicrophoneBox);
  EXPECT_EQ(microphoneListsGiven, 0);
  EXPECT_EQ(entries(box), "Leave it to the browser|System default");
  for (int i = 0; i < 1000 && microphoneListsGiven == 0; ++i) {
    Sleep(5);
    Pump();
  }
  EXPECT_EQ(microphoneListsGiven, 1);
  EXPECT_EQ(entries(box), "Leave it to the browser|System default|マイク (USB)");
  EXPECT_EQ(SendMessageW(box, CB_GETCURSEL, 0, 0), 0);

  microphones.push_back({"{0.0.1.00000000}.{b}", "Headset"});
  SetFocus(box);
  SendMessageW(box, CB_SHOWDROPDOWN, TRUE, 0);
  Pump();
  EXPECT_EQ(microphoneListsGiven, 2);
  EXPECT_EQ(entries(box), "Leave it to the browser|System default|マイク (USB)|Headset");
  SendMessageW(box, CB_SHOWDROPDOWN, FALSE, 0);
  Press(box, VK_END);
  EXPECT_EQ(window->form().settings().microphone, "{0.0.1.00000000}.{b}");
  EXPECT_EQ(window->form().settings().microphoneName, "Headset");
  EXPECT_TRUE(dialogs.errors.empty());
}

}  // namespace
}  // namespace rvx
