// The form's run: creation from the settings file, the first-run message, the
// window's placement, the close that writes the file, and the show, copy,
// browse and how-to actions.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include <nlohmann/json.hpp>

#include "core/page_addresses.h"
#include "core/utf8.h"
#include "form/microphone_warning.h"
#include "form/settings_form.h"
#include "platform/code_page.h"
#include "platform/file_io.h"
#include "platform/keeper_lock.h"
#include "platform/program_start.h"
#include "settings/settings_file.h"
#include "testing/fake_form.h"
#include "testing/file_bytes.h"
#include "testing/form_fixture.h"
#include "testing/placeholder_warning.h"
#include "testing/temporary_folder.h"

namespace rvx {
namespace {

const std::vector<std::string> kFontList{"Alpha", "Beta+Sans", "Default", "IPAGothic", "Zeta Sans"};

const std::string kFirstRunMessage =
    "実際に表示ボタンを押してChromeが表示されない場合は\n"
    "Profileフォルダを削除してください。\n"
    "\n"
    "このメッセージは初回のみ表示されます。";

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

class FormRun : public FormFixture {
 protected:
  // Creates the form on the settings file, as the window does, and shows it.
  SettingsForm& Open(const std::string& path, UiLanguage language = UiLanguage::Japanese) {
    return OpenForm(path, kFontList, language);
  }
  SettingsForm& Open() { return Open(settingsPath); }

  // The error messages shown, but the one of the build's placeholder page address.
  std::vector<std::string> Errors() const { return WithoutPlaceholderWarning(dialogs.errors); }

  // The URL the browser was started on by the last show.
  std::string ShownUrl() {
    if (platform.programs.starts.empty()) return "(no start)";
    return platform.programs.starts.back().arguments.front();
  }
};

TEST_F(FormRun, FirstStartShowsTheMessageAtCreationAndTheNextStartDoesNot) {
  Open();
  EXPECT_EQ(dialogs.information, std::vector<std::string>{kFirstRunMessage});
  EXPECT_EQ(form->settings().mainPageUrl, PageAddresses{}.mainPage);
  EXPECT_EQ(view.line.weight, "900");
  EXPECT_EQ(view.line.language, 43);
  EXPECT_EQ(view.line.fontIndex, 0);
  EXPECT_TRUE(view.moves.empty()) << "no stored position: the window manager places the window";
  ASSERT_TRUE(form->Close());

  dialogs.information.clear();
  Open();
  EXPECT_TRUE(dialogs.information.empty());
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(FormRun, OpensStoredValuesOnLineOneAtTheStoredPosition) {
  WriteBytes(settingsPath,
             "[Form]\r\nTop=120\r\nLeft=340\r\n"
             "[Settings]\r\nFirst=1\r\nFontSize1=30\r\nFontWidth1=700\r\nBorderWidth1=3\r\n"
             "SourceLang=20\r\nFonts1=4\r\nFonts2=5\r\nGASKey=AKfy\r\nWordPos=2\r\nTranslate2=1\r\n");
  Open();
  EXPECT_TRUE(dialogs.information.empty());
  ASSERT_EQ(view.moves.size(), 1u);
  EXPECT_EQ(std::tie(view.moves[0].x, view.moves[0].y), std::make_tuple(340, 120));
  EXPECT_EQ(view.tab, 0);
  EXPECT_EQ(std::tie(view.line.size, view.line.weight, view.line.outlineWidth),
            std::make_tuple("30", "700", "3"));
  EXPECT_EQ(view.line.language, 20);
  EXPECT_EQ(view.line.fontIndex, 4);
  EXPECT_EQ(view.texts[ControlId::DeployIdEdit], "AKfy");
  EXPECT_EQ(view.choices[ControlId::HorizontalAlignmentGroup], 2);
  EXPECT_TRUE(view.checks[ControlId::TranslateTwiceCheck]);
  // Position 5 is past the end of the five-entry list.
  EXPECT_EQ(form->settings().lines[1].fontName, "");
  EXPECT_EQ(form->settings().lines[1].fontIndex, 5);
}

// Where a stored position leaves the window: on a screen, or to the window
// manager when no part of its title bar would be on one.
TEST_F(FormRun, AStoredPositionIsUsedOnlyWhereTheTitleBarIsReachable) {
  const struct {
    const char* form;
    bool moved;
  } cases[] = {
      {"Top=120\r\nLeft=340", true},
      {"Top=2147483647\r\nLeft=100", false},  // would wrap through 16-bit coordinates
      {"Top=100\r\nLeft=-2147483648", false},
      {"Top=-19\r\nLeft=100", true},          // a pixel of the title bar on screen
      {"Top=-20\r\nLeft=100", false},
      {"Top=100\r\nLeft=3000", true},         // on the second screen
      {"Top=100\r\nLeft=3199", true},         // its last column of pixels
      {"Top=100\r\nLeft=3200", false},        // just past its right edge
      {"Top=100\r\nLeft=-595", true},         // the frame's last column on the first screen
      {"Top=100\r\nLeft=-596", false},        // just past its left edge (the frame is 596 wide)
      {"Top=1023\r\nLeft=3000", true},        // the second screen's last row
      {"Top=1024\r\nLeft=3000", false},       // below the shorter screen
      {"Top=100\r\nLeft=4000", false},        // a monitor since unplugged
      {"Top=120", false},                     // Top without Left
      {"Left=340", false},                    // Left without Top
  };
  view.screens = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
  for (const auto& c : cases) {
    view.moves.clear();
    view.position = {50, 60};
    WriteBytes(settingsPath, std::string("[Form]\r\n") + c.form + "\r\n[Settings]\r\nFirst=1\r\n");
    Open();
    EXPECT_EQ(view.moves.size(), c.moved ? 1u : 0u) << c.form;
    // The close saves where the window is, never the unused stored value.
    ASSERT_TRUE(form->Close());
    const SettingsFile saved = SettingsFile::FromBytes(ReadBytes(settingsPath));
    EXPECT_EQ(saved.ReadInteger("Form", "Left", -1), view.position.x) << c.form;
    EXPECT_EQ(saved.ReadInteger("Form", "Top", -1), view.position.y) << c.form;
  }
}

TEST_F(FormRun, AFontPositionPastTheEndShowsNoSelection) {
  WriteBytes(settingsPath, "[Settings]\r\nFirst=1\r\nFonts1=5\r\n");
  Open();
  EXPECT_EQ(form->settings().lines[0].fontName, "");
  EXPECT_EQ(view.line.fontIndex, -1);
}

// A window that shows before the installed fonts are listed: until the list
// is wanted, the font box holds the names the last close stored beside the
// indexes, each line's selected on its tab, and the sample shows them; a close
// then writes what it writes with the list known. Filling keeps the selection;
// a stored name that is not the entry at the stored index gives way to it.
TEST_F(FormRun, BeforeTheFontListTheStoredFontsShowAndACloseKeepsThem) {
  const std::string stored =
      "[Settings]\r\nFirst=1\r\nFonts1=3\r\nFonts2=4\r\nFonts3=2\r\n"
      "[Auto]\r\nFonts1=IPAGothic\r\nFonts2=Zeta%20Sans\r\nFonts3=Alpha\r\n";
  int listsGiven = 0;
  const auto openBeforeTheList = [&] {
    WriteBytes(settingsPath, stored);
    form = std::make_unique<SettingsForm>(view, dialogs, desktop, platform, [&] {
      ++listsGiven;
      return kFontList;
    });
    form->Create({settingsPath, dataFolder});
    form->Shown();
  };

  WriteBytes(settingsPath, stored);
  Open();
  ASSERT_TRUE(form->Close());
  const std::string closedWithTheList = ReadBytes(settingsPath);
  EXPECT_TRUE(Contains(closedWithTheList, "Fonts1=3\r\nFonts2=4\r\nFonts3=2\r\n")) << closedWithTheList;
  EXPECT_TRUE(Contains(closedWithTheList, "Fonts1=IPAGothic\r\nFonts2=Zeta%20Sans\r\nFonts3=Default\r\n"));

  openBeforeTheList();
  EXPECT_EQ(listsGiven, 0);
  EXPECT_EQ(view.fonts, (std::vector<std::string>{"IPAGothic", "Zeta Sans", "Alpha"}));
  EXPECT_EQ(view.line.fontIndex, 0);
  EXPECT_EQ(view.sample.lines[1].face, "Zeta Sans");
  view.tab = 1;
  form->LeaveLineTab(0);
  form->EnterLineTab(1);
  EXPECT_EQ(view.line.fontIndex, 1);
  view.tab = 0;
  form->LeaveLineTab(1);
  form->EnterLineTab(0);
  ASSERT_TRUE(form->Close());
  EXPECT_EQ(ReadBytes(settingsPath), closedWithTheList);
  EXPECT_EQ(listsGiven, 1);

  listsGiven = 0;
  openBeforeTheList();
  form->FontListWanted();
  form->FontListWanted();
  EXPECT_EQ(listsGiven, 1);
  EXPECT_EQ(view.fonts, kFontList);
  EXPECT_EQ(view.line.fontIndex, 3);
  EXPECT_EQ(view.sample.lines[0].face, "IPAGothic");
  EXPECT_EQ(view.sample.lines[2].windowFace, true) << "Fonts3=2 is the list's Default";
  EXPECT_EQ(form->settings().lines[2].fontName, "Default");
  EXPECT_TRUE(Errors().empty());
}

TEST_F(FormRun, AnUnreadableSettingsFileIsReportedAndTheFormStaysUsable) {
  std::filesystem::create_directory(settingsPath);  // exists, but is no file
  Open();
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_TRUE(Contains(Errors()[0], settingsPath)) << Errors()[0];
  EXPECT_TRUE(dialogs.information.empty());
  EXPECT_EQ(form->settings().mainPageUrl, PageAddresses{}.mainPage);
  for (const LineStyle& line : form->settings().lines) EXPECT_EQ(line.fontName, "Alpha");
  form->CopyUrl();
  EXPECT_TRUE(desktop.clipboard.starts_with(PageAddresses{}.mainPage + "?recog=ja&")) << desktop.clipboard;
}

// A file that creation could not read holds what the window never showed (the
// deploy ID, the browser path, the browser window's size): the close replaces
// it only when the user says Yes, and "No" closes without writing.
TEST_F(FormRun, AFileCreationCouldNotReadIsReplacedOnlyOnTheUsersWord) {
  namespace fs = std::filesystem;
  const std::string stored = "[Settings]\r\nFirst=1\r\nGASKey=AKfyStored\r\nChromeWidth=1234\r\n";
  struct Fault {
    const char* name;
    std::function<void(const std::string&)> atCreation;
    std::function<void(const std::string&)> beforeClose;  // may be empty
  };
  const std::vector<Fault> faults = {
      // No permission: a folder in its place, which not even root can read as a file.
      {"unreadable, then readable again", [](const std::string& path) { fs::create_directory(path); },
       [&](const std::string& path) {
         fs::remove(path);
         WriteBytes(path, stored);
       }},
      {"too large",
       [&](const std::string& path) {
         WriteBytes(path, stored);
         fs::resize_file(path, kReadFileLimit + 1);
       },
       {}},
#ifndef _WIN32
      {"a FIFO", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, {}},
#endif
  };
  // What stands at the path: its kind and, for a file, its bytes.
  const auto atPath = [](const std::string& path) {
    const fs::file_type type = fs::status(path).type();
    return type == fs::file_type::regular ? ReadBytes(path) : "(type " + std::to_string(static_cast<int>(type)) + ")";
  };
  for (const Fault& fault : faults) {
    for (const bool yes : {false, true}) {
      SCOPED_TRACE(std::string(fault.name) + (yes ? ", Yes" : ", No"));
      TemporaryFolderForTests place;
      const std::string path = place.File("RVX.ini");
      fault.atCreation(path);
      FakeFormView faultView;
      FakeFormDialogs faultDialogs;
      faultDialogs.answerYes = yes;
      SettingsForm faultForm(faultView, faultDialogs, desktop, platform, kFontList);
      faultForm.Create({path, dataFolder});
      faultForm.Shown();
      ASSERT_EQ(faultDialogs.errors.size(), 1u);
      EXPECT_TRUE(Contains(faultDialogs.errors[0], path)) << faultDialogs.errors[0];
      if (fault.beforeClose) fault.beforeClose(path);
      const std::string before = atPath(path);

      EXPECT_TRUE(faultForm.Close());
      ASSERT_EQ(faultDialogs.questions.size(), 1u);
      EXPECT_EQ(faultDialogs.questions[0], UiMessage(TextId::ReplaceUnreadFileQuestion, {{"{path}", path}}));
      EXPECT_EQ(faultDialogs.errors.size(), 1u);
      const std::string after = atPath(path);
      if (!yes) {
        EXPECT_EQ(after, before);
      } else {
        EXPECT_TRUE(Contains(after, "[Settings]\r\nBGColor=65280\r\n")) << after.substr(0, 200);
        EXPECT_TRUE(Contains(after, "GASKey=\r\n")) << after.substr(0, 200);
        EXPECT_FALSE(Contains(after, "AKfyStored"));
      }
    }
  }
}

// A new file written by the first close: every section and key in order, CR LF
// line ends, no byte-order mark.
TEST_F(FormRun, CloseWritesEverySettingWithThePosition) {
  Open();
  view.texts[ControlId::BrowserPathEdit] = "/usr/bin/chromium";
  // x and y differ, so the file shows which key holds which: ChromeTop keeps the window's x.
  view.texts[ControlId::WindowXEdit] = "30";
  view.texts[ControlId::WindowYEdit] = "40";
  view.position = {340, 120};
  ASSERT_TRUE(form->Close());
  EXPECT_EQ(ReadBytes(settingsPath), ReadBytes(RVX_FORM_TESTDATA "/first_close.expected.ini"));
}

// A session of typing, switching line tabs, picking a font and showing, as the
// Windows window's test does it through its controls: both builds write this
// one file for it.
TEST_F(FormRun, ASessionOfActionsWritesTheSharedFixture) {
  WriteBytes(settingsPath, ReadBytes(RVX_FORM_TESTDATA "/window_actions.ini"));
  Open();
  view.texts[ControlId::DeployIdEdit] = "AKfyTest";
  view.line.size = "36";
  form->SizeEdited();
  view.tab = 1;
  form->LeaveLineTab(0);
  form->EnterLineTab(1);
  EXPECT_EQ(view.line.size, "33");
  view.line.weight = "700";
  form->WeightEdited();
  view.line.outlineWidth = "3";
  form->OutlineWidthEdited();
  view.line.fontIndex = 1;
  form->FontPicked();
  view.checks[ControlId::TranslateCheck] = true;
  view.tab = 0;
  form->LeaveLineTab(1);
  form->EnterLineTab(0);
  view.texts[ControlId::BrowserPathEdit] = "/opt/recorder";
  form->ShowCaptions();
  form->CopyUrl();
  ASSERT_EQ(platform.programs.starts.size(), 1u);
  EXPECT_EQ(ShownUrl(), desktop.clipboard);
  view.texts[ControlId::BrowserPathEdit] = "C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe";
  ASSERT_TRUE(form->Close());
  EXPECT_EQ(ReadBytes(settingsPath), ReadBytes(RVX_FORM_TESTDATA "/window_actions.expected.ini"));
}

// Where the ANSI code page is UTF-8 (Linux), bytes that are not UTF-8 reach the
// form as they are; a Windows code page (932 in the tests) decodes them before
// the form sees them.
bool AnsiPassesBytesThrough() { return AnsiCodePage().ToUtf8("\xE9") == "\xE9"; }

// Texts stored without a mark in the ANSI code page go back to the file as they
// came, in "Settings" and "Auto", unless the user changed them. In "Settings"
// that holds for any bytes, in CP932 too; the copy in "Auto" is written from the
// text, which keeps only what the code page can read (Latin-1 bytes are no CP932
// text).
TEST_F(FormRun, CloseKeepsTheBytesOfEveryTextTheUserDidNotChange) {
  const bool bytesPassThrough = AnsiPassesBytesThrough();
  WriteBytes(settingsPath, ReadBytes(RVX_FORM_TESTDATA "/latin1_and_cp932.ini"));
  Open();
  EXPECT_EQ(view.texts[ControlId::BrowserPathEdit], "/home/u/b\uFFFD/chrome");
  EXPECT_EQ(view.texts[ControlId::CompleteUrlEdit], bytesPassThrough ? "https://captions.example/\uFFFD\uFFFD\uFFFD{"
                                                      : "https://captions.example/日本");
  view.texts[ControlId::DeployIdEdit] = "typed";
  view.tab = 1;  // line 2 holds a size that is not UTF-8
  form->LeaveLineTab(0);
  form->EnterLineTab(1);
  ASSERT_TRUE(form->Close());
  const std::string saved = ReadBytes(settingsPath);
  const std::vector<std::string> kept{"CompleteURL=https://captions.example/\x93\xFA\x96\x7B\r\n",
                                      "RemoveWord=\x82\xA0\r\n", "GASKey=typed\r\n"};
  for (const std::string& text : kept) EXPECT_EQ(Count(saved, text), 2u) << text << "\n" << saved;
  const size_t settingsStart = saved.find("[Settings]\r\n");
  ASSERT_NE(settingsStart, std::string::npos) << saved;
  const std::string settings = saved.substr(settingsStart, saved.find("\r\n[", settingsStart) - settingsStart);
  for (const std::string latin1 :
       {"GoogleChrome=/home/u/b\xE9/chrome\r\n", "ChromeWidth=8\xE9" "00\r\n", "FontSize2=2\xE9" "0\r\n"}) {
    EXPECT_TRUE(Contains(settings, latin1)) << latin1 << "\n" << saved;
    if (bytesPassThrough) {
      EXPECT_EQ(Count(saved, latin1), 2u) << latin1 << "\n" << saved;
    }
  }
  EXPECT_FALSE(Contains(saved, "\xEF\xBF\xBD")) << saved;
}

// A stored program path that is not UTF-8 still names its folder to the file
// dialog and the program to the start, and a chosen path is saved in the code
// page: as bytes on Linux, in CP932 on Windows.
TEST_F(FormRun, BrowseStartsBesideAStoredProgramPathAndTakesTheChosenOne) {
  const struct {
    std::string stored;       // bytes in the file
    std::string storedShown;  // what the form hands the desktop for it
    std::string chosen;       // what the dialog answers
    std::string chosenShown;  // what the path box shows then
    std::string chosenSaved;  // bytes in the file
  } c = AnsiPassesBytesThrough()
            ? decltype(c){"/opt/b\xE9/chrome", "/opt/b\xE9/chrome", "/opt/\x93\xFA/chromium",
                          "/opt/\uFFFD\uFFFD/chromium", "/opt/\x93\xFA/chromium"}
            : decltype(c){"/opt/b\x93\xFA/chrome", "/opt/b日/chrome", "/opt/日本/chromium", "/opt/日本/chromium",
                          "/opt/\x93\xFA\x96\x7B/chromium"};
  WriteBytes(settingsPath, "[Settings]\r\nFirst=1\r\nGoogleChrome=" + c.stored + "\r\n");
  platform.files = {c.storedShown, c.chosen};
  Open();
  dialogs.programAnswer = c.chosen;
  form->BrowseBrowser();
  ASSERT_EQ(dialogs.programOpenedIn.size(), 1u);
  EXPECT_EQ(dialogs.programOpenedIn[0], c.storedShown.substr(0, c.storedShown.rfind('/') + 1));
  EXPECT_EQ(view.texts[ControlId::BrowserPathEdit], c.chosenShown);
  form->ShowCaptions();
  ASSERT_EQ(platform.programs.starts.size(), 1u);
  EXPECT_EQ(platform.programs.starts[0].program, c.chosen);
  ASSERT_TRUE(form->Close());
  EXPECT_EQ(Count(ReadBytes(settingsPath), "GoogleChrome=" + c.chosenSaved + "\r\n"), 2u);
}

// Where the browser's output reaches no log of RVX's (Windows), the message says how it ended.
TEST_F(FormRun, ABrowserThatEndsAtItsStartUnseenIsToldHowItEnded) {
  const struct {
    UiLanguage language;
    EarlyEnd end;
    std::string message;
  } cases[] = {
      {UiLanguage::English, {.exitStatus = 3, .signal = 0, .lastOutput = {}, .outputLog = {}}, "The browser ended right after its start (exit status 3):\n/opt/b/chrome"},
      {UiLanguage::Japanese, {.exitStatus = 0, .signal = 6, .lastOutput = {}, .outputLog = {}}, "ブラウザは起動直後に終了しました（シグナル 6）:\n/opt/b/chrome"},
  };
  for (const auto& c : cases) {
    WriteBytes(settingsPath, "[Settings]\r\nFirst=1\r\nGoogleChrome=/opt/b/chrome\r\n");
    dialogs.errors.clear();
    Open(settingsPath, c.language);
    form->ShowCaptions();
    platform.programs.earlyEnd = c.end;
    form->WatchBrowserStart();
    form->WatchBrowserStart();
    EXPECT_EQ(Errors(), std::vector<std::string>{c.message});
  }
}

#ifndef _WIN32
// A browser that ends at once with a failure status (Chromium run as root does) is told in a
// message with what it printed last, once, in the window's language; its output went to its log
// in the data folder. One that ends well, or that the keeper watches, is not.
TEST_F(FormRun, ABrowserThatEndsAtItsStartIsToldWithWhatItPrinted) {
  const std::string browser = folder.File("chrome");
  std::filesystem::copy_file(RVX_BROWSER_RECORDER, browser);
  const std::string log = dataFolder + "RVX-browser.log";
  const std::string record = folder.File("record");
  setenv("RVX_RECORD_FILE", record.c_str(), 1);
  setenv("RVX_RECORD_PRINT", "Running as root without --no-sandbox is not supported.", 1);
  const struct {
    UiLanguage language;
    const char* exit;
    bool keeper;
    std::vector<std::string> parts;  // of the message; none: no message
  } cases[] = {
      {UiLanguage::English, "1", false,
       {"The browser ended right after its start (exit status 1):\n" + browser + "\n",
        "What it printed last:\nRunning as root without --no-sandbox is not supported. (stdout)\n"
        "Running as root without --no-sandbox is not supported. (stderr)\n",
        "All of its output is in:\n" + log}},
      {UiLanguage::Japanese, "1", false,
       {"ブラウザは起動直後に終了しました（終了コード 1）:\n" + browser + "\n",
        "Running as root without --no-sandbox is not supported. (stderr)", log}},
      {UiLanguage::English, "0", false, {}},
      {UiLanguage::English, "1", true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.exit) + (c.keeper ? " kept" : ""));
    WriteBytes(settingsPath, "[Settings]\r\nFirst=1\r\nGoogleChrome=" + browser + "\r\n" +
                                 (c.keeper ? "KeepRunning=1\r\n" : ""));
    setenv("RVX_RECORD_EXIT", c.exit, 1);
    std::filesystem::remove(record);
    platform.realPrograms = MakeProgramStarter(false, log);
    dialogs.errors.clear();
    Open(settingsPath, c.language);
    form->WatchBrowserStart();  // before any Show: nothing to tell
    form->ShowCaptions();
    ASSERT_EQ(Errors(), std::vector<std::string>{});
    // The front end asks every second; a start that goes wrong is told by the first ask after its
    // end, and only once.
    // Without a message to come, the asks go on for a moment after the browser has started.
    for (int ask = 0, after = 0; ask < 300 && Errors().empty() && after < 30; ++ask) {
      form->WatchBrowserStart();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (c.parts.empty() && (c.keeper || std::filesystem::exists(record))) ++after;
    }
    form->WatchBrowserStart();
    if (c.parts.empty()) {
      EXPECT_EQ(Errors(), std::vector<std::string>{});
      continue;
    }
    ASSERT_EQ(Errors().size(), 1u);
    for (const std::string& part : c.parts) EXPECT_TRUE(Contains(Errors()[0], part)) << Errors()[0];
    // Both lines went to the log.
    EXPECT_TRUE(Contains(ReadBytes(log), "supported. (stdout)\n"));
    EXPECT_TRUE(Contains(ReadBytes(log), "supported. (stderr)\n"));
  }
  unsetenv("RVX_RECORD_PRINT");
  unsetenv("RVX_RECORD_EXIT");
}
#endif

TEST_F(FormRun, ShowStartsThroughTheKeeperWhileItsBoxIsChecked) {
  WriteBytes(settingsPath, "[Settings]\r\nFirst=1\r\nKeepRunning=1\r\nKeepRunningQuietMinutes=25\r\n");
  Open();
  EXPECT_TRUE(view.checks[ControlId::KeepRunningCheck]);
  form->ShowCaptions();
  EXPECT_EQ(platform.keeperRequests, std::vector<std::string>{dataFolder + " 25"});
  EXPECT_EQ(platform.keeperPrograms.starts.size(), 1u);
  EXPECT_TRUE(platform.programs.starts.empty());

  // Unchecked: the start is the plain one again, and both sections keep the choice.
  view.checks[ControlId::KeepRunningCheck] = false;
  form->ShowCaptions();
  EXPECT_EQ(platform.programs.starts.size(), 1u);
  EXPECT_EQ(platform.keeperPrograms.starts.size(), 1u);
  ASSERT_TRUE(form->Close());
  EXPECT_EQ(Count(ReadBytes(settingsPath), "KeepRunning=0\r\n"), 2u);
  EXPECT_EQ(Count(ReadBytes(settingsPath), "KeepRunningQuietMinutes=25\r\n"), 2u);
}

// "KeepDrawing" (on when the file lacks it) adds the switches that keep a covered caption window
// drawing after every other one, the occlusion switch staying the one "--disable-features=";
// off, Show's command line is the one it always was. The check box shows the setting.
TEST_F(FormRun, KeepDrawingAddsTheCoveredWindowSwitchesAfterTheOthers) {
  platform.sessionSwitches = {"--ozone-platform=x11"};
  struct Case {
    const char* keep;
    bool draws;
  };
  for (const Case c : {Case{"", true}, Case{"KeepDrawing=1\r\n", true}, Case{"KeepDrawing=0\r\n", false}}) {
    for (const char* keeper : {"", "KeepRunning=1\r\n"}) {
      SCOPED_TRACE(std::string(c.keep) + keeper);
      platform.programs.starts.clear();
      platform.keeperPrograms.starts.clear();
      WriteBytes(settingsPath, std::string("[Settings]\r\nFirst=1\r\n") + c.keep + keeper);
      Open();
      EXPECT_EQ(view.checks[ControlId::KeepDrawingCheck], c.draws);
      form->ShowCaptions();
      const bool kept = *keeper != '\0';
      const auto& starts = kept ? platform.keeperPrograms.starts : platform.programs.starts;
      ASSERT_EQ(starts.size(), 1u);
      EXPECT_TRUE((kept ? platform.programs : platform.keeperPrograms).starts.empty());
      std::vector<std::string> expected{starts[0].arguments.at(0),
                                        "--disable-features=CalculateNativeWinOcclusion",
                                        "--disable-extensions",
                                        "--disable-gpu",
                                        "--content-shell-hide-toolbar",
                                        "--content-shell",
                                        "--user-data-dir=" + dataFolder + "Profile",
                                        "--window-size=800,500",
                                        "--window-position=100,100",
                                        "--ozone-platform=x11"};
      if (kept) expected.emplace_back("--remote-debugging-pipe");
      if (c.draws)
        for (const char* drawing : {"--disable-backgrounding-occluded-windows", "--disable-renderer-backgrounding",
                                    "--disable-background-timer-throttling"})
          expected.emplace_back(drawing);
      EXPECT_EQ(starts[0].arguments, expected);
    }
  }
}

// A file without "KeepRunningQuietMinutes" (one from before the keeper, or written by hand)
// gives the keeper its default of ten minutes, in either section.
TEST_F(FormRun, WithoutItsKeyTheKeeperGetsTenQuietMinutes) {
  for (const char* file : {"[Settings]\r\nFirst=1\r\nKeepRunning=1\r\n",
                           "[Settings]\r\nFirst=1\r\nKeepRunning=1\r\n[Auto]\r\nKeepRunning=1\r\n"}) {
    SCOPED_TRACE(file);
    platform.keeperRequests.clear();
    WriteBytes(settingsPath, file);
    Open();
    form->ShowCaptions();
    EXPECT_EQ(platform.keeperRequests, std::vector<std::string>{dataFolder + " 10"});
  }
}

// The status line reads the keeper's status file in the data folder, and believes "running" only
// while a keeper holds the folder's lock; a keeper that left its file behind has ended.
TEST_F(FormRun, TheKeeperStatusComesFromTheDataFolder) {
  Open(settingsPath, UiLanguage::English);
  EXPECT_EQ(form->KeeperStatusText(), "");
  WriteBytes(dataFolder + "RVX-captions.status", "state=running\nrestarts=2\n");
  EXPECT_EQ(form->KeeperStatusText(), "Captions: ended · restarted 2 times");
  ASSERT_TRUE(TakeKeeperLock(dataFolder + "RVX-captions.lock"));
  EXPECT_EQ(form->KeeperStatusText(), "Captions: running · restarted 2 times");
}

#ifndef _WIN32
// The window asks every second: a named pipe in the lock file's or the status file's place
// (another member of a shared data folder can make one) would freeze it for ever (ending this
// test by its time limit), and a status file linked to another one is not believed.
TEST_F(FormRun, APipeOrALinkInTheKeepersFilesPlaceFreezesNothingAndIsNotBelieved) {
  Open(settingsPath, UiLanguage::English);
  const std::string status = dataFolder + "RVX-captions.status";
  const std::string lock = dataFolder + "RVX-captions.lock";
  ASSERT_EQ(mkfifo(lock.c_str(), 0666), 0);
  WriteBytes(status, "state=running\nrestarts=2\n");
  EXPECT_EQ(form->KeeperStatusText(), "Captions: ended · restarted 2 times");
  std::filesystem::remove(status);
  ASSERT_EQ(mkfifo(status.c_str(), 0666), 0);
  EXPECT_EQ(form->KeeperStatusText(), "");
  std::filesystem::remove(status);
  WriteBytes(dataFolder + "elsewhere", "state=running\nrestarts=9\n");
  ASSERT_EQ(symlink((dataFolder + "elsewhere").c_str(), status.c_str()), 0);
  EXPECT_EQ(form->KeeperStatusText(), "");
}
#endif

// The microphone goes into the profile after the earlier captions have closed
// and before the browser (or the keeper that starts it) starts, for the page
// it opens; a close keeps both keys in both sections. (The label is ASCII: a
// file without a mark reads in the ANSI code page on Windows.)
TEST_F(FormRun, ShowWritesTheMicrophoneBetweenTheCloseAndTheStart) {
  for (const bool keeper : {false, true}) {
    SCOPED_TRACE(keeper ? "through the keeper" : "plain");
    platform.microphoneWrites.clear();
    WriteBytes(settingsPath, std::string("[Settings]\r\nFirst=1\r\nKeepRunning=") + (keeper ? "1" : "0") +
                                 "\r\nMicrophone=alsa_input.usb\r\nMicrophoneName=USB Mic\r\n");
    Open();
    platform.captionWindows.open = {7};
    form->ShowCaptions();
    const auto& started = keeper ? platform.keeperPrograms.starts : platform.programs.starts;
    ASSERT_EQ(started.size(), 1u);
    ASSERT_EQ(platform.microphoneWrites.size(), 1u);
    const auto& write = platform.microphoneWrites[0];
    EXPECT_EQ(write.dataFolder, dataFolder);
    EXPECT_EQ(write.pageUrl, started[0].arguments.front());
    EXPECT_EQ(write.choice.microphone, "alsa_input.usb");
    EXPECT_EQ(write.choice.microphoneName, "USB Mic");
    EXPECT_EQ(write.windowsOpen, 0u);
    EXPECT_EQ(write.starts, 0u);
    platform.programs.starts.clear();
    platform.keeperPrograms.starts.clear();
  }
  ASSERT_TRUE(form->Close());
  EXPECT_EQ(Count(ReadBytes(settingsPath), "Microphone=alsa_input.usb\r\n"), 2u);
  EXPECT_EQ(Count(ReadBytes(settingsPath), "MicrophoneName=USB Mic\r\n"), 2u);
}

// A choice that could not be written is said once the browser has started, in the window's language.
TEST_F(FormRun, AMicrophoneWarningComesAfterTheStartAndDoesNotStopIt) {
  for (const UiLanguage language : {UiLanguage::English, UiLanguage::Japanese}) {
    dialogs.errors.clear();
    platform.programs.starts.clear();
    Open(settingsPath, language);
    platform.microphoneNotWritten = {"/p/Preferences", MicrophoneTrouble::ProfileInUse, "a running browser"};
    platform.programs.onStart = [&] { EXPECT_TRUE(Errors().empty()); };
    form->ShowCaptions();
    EXPECT_EQ(platform.programs.starts.size(), 1u);
    EXPECT_EQ(Errors(), std::vector<std::string>{PlainMessage(MicrophoneWarning(*platform.microphoneNotWritten, language))});
  }
}

// A settings file saved in a code page (Latin-1, Shift-JIS) on a system whose ANSI code page is
// UTF-8, or one with a UTF-8 mark and such bytes after it, holds a microphone name that is no
// UTF-8 and so matches no device the browser lists: the captions start, the browser's file stays
// as it was, and the warning names it and the setting. Where the code page decodes the name
// (Windows), it is written, and the file stays JSON.
TEST_F(FormRun, AStoredMicrophoneTextThatIsNotUtf8NeverStopsTheCaptions) {
  const struct {
    const char* name;
    std::string file;
    const char* key;
  } cases[] = {
      {"Latin-1", "Microphone=alsa_input.usb\r\nMicrophoneName=Mikrofon f\xFCr USB\r\n", "MicrophoneName"},
      {"Shift-JIS", "Microphone=alsa_input.usb\r\nMicrophoneName=USB \x83\x7D\x83\x43\x83\x4E\r\n",
       "MicrophoneName"},
      {"Latin-1 after a UTF-8 mark", "\xEF\xBB\xBF" "Microphone=alsa_input.usb\r\nMicrophoneName=f\xFCr\r\n",
       "MicrophoneName"},
      {"a Latin-1 device", "Microphone=alsa_input.f\xFCr\r\nMicrophoneName=\r\n", "Microphone"},
  };
  platform.writeMicrophoneIntoProfile = true;
  const std::string preferences = PreferencesFilePath(dataFolder);
  const std::string browsers = R"({"browser":{"window_placement":{"left":10}}})";
  for (const auto& c : cases)
    for (const UiLanguage language : {UiLanguage::English, UiLanguage::Japanese}) {
      SCOPED_TRACE(std::string(c.name) + (language == UiLanguage::English ? " English" : " Japanese"));
      // The mark, if any, comes first; the section line after it.
      std::string bytes = c.file;
      const bool marked = bytes.starts_with("\xEF\xBB\xBF");
      bytes.insert(marked ? 3 : 0, "[Settings]\r\nFirst=1\r\n");
      WriteBytes(settingsPath, bytes);
      std::filesystem::create_directories(std::filesystem::path(preferences).parent_path());
      WriteBytes(preferences, browsers);
      dialogs.errors.clear();
      platform.programs.starts.clear();
      Open(settingsPath, language);
      form->ShowCaptions();
      EXPECT_EQ(platform.programs.starts.size(), 1u);
      const std::string stored = SettingsFile::FromBytes(bytes).ReadString("Settings", c.key, "");
      if (FirstNonUtf8Byte(stored) == std::string::npos) {
        EXPECT_EQ(Errors(), std::vector<std::string>{});
        EXPECT_NO_THROW(nlohmann::json::parse(ReadBytes(preferences)));
        continue;
      }
      ASSERT_EQ(Errors().size(), 1u);
      EXPECT_TRUE(Contains(Errors()[0], preferences)) << Errors()[0];
      EXPECT_TRUE(Contains(Errors()[0], std::string("\"") + c.key + "\"")) << Errors()[0];
      EXPECT_TRUE(Contains(Errors()[0], "UTF-8")) << Errors()[0];
      EXPECT_TRUE(Contains(Errors()[0], language == UiLanguage::English ? "not UTF-8" : "選び直して"))
          << dialogs.errors[0];
      EXPECT_EQ(ReadBytes(preferences), browsers);
    }
}

TEST_F(FormRun, AFailedSaveKeepsTheWindowUntilTheUserChoosesToCloseWithoutSaving) {
  const std::string blocker = folder.File("settings");
  Open(blocker + "/RVX.ini");
  // A file where the folder should be: no one, not even root, can save there.
  WriteBytes(blocker, "");

  dialogs.answerYes = false;
  EXPECT_FALSE(form->Close());
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_TRUE(Contains(Errors()[0], blocker)) << Errors()[0];
  EXPECT_EQ(dialogs.questions.size(), 1u);

  dialogs.answerYes = true;
  EXPECT_TRUE(form->Close());
  EXPECT_EQ(Errors().size(), 2u);
}

TEST_F(FormRun, ShowAndCopyBoundTheWeightAndSendIt) {
  Open();
  const struct {
    const char* typed;
    const char* bounded;
  } cases[] = {{"50", "100"}, {"950", "900"}, {"100", "100"}, {"900", "900"}, {"099", "100"}, {"500", "500"}};
  for (bool show : {true, false}) {
    for (const auto& c : cases) {
      view.line.weight = c.typed;
      show ? form->ShowCaptions() : form->CopyUrl();
      EXPECT_EQ(view.line.weight, c.bounded) << c.typed;
      const std::string url = show ? ShownUrl() : desktop.clipboard;
      EXPECT_TRUE(Contains(url, std::string("&weight1=") + c.bounded + "&")) << url;
    }
  }
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(FormRun, AWeightThatIsNoWholeNumberStopsShowAndCopyBeforeAnythingHappens) {
  WriteBytes(settingsPath, "[Settings]\r\nFirst=1\r\nFonts1=4\r\n");
  Open();
  platform.captionWindows.open = {7};
  desktop.clipboard = "kept";
  for (bool show : {true, false}) {
    for (const char* typed : {"", "9.5", "."}) {
      dialogs.errors.clear();
      view.line.weight = typed;
      show ? form->ShowCaptions() : form->CopyUrl();
      ASSERT_EQ(Errors().size(), 1u) << typed;
      EXPECT_TRUE(Contains(Errors()[0], std::string("「") + typed + "」は整数ではありません")) << Errors()[0];
      EXPECT_EQ(view.line.weight, typed);
    }
  }
  EXPECT_TRUE(platform.captionWindows.closed.empty());
  EXPECT_TRUE(platform.programs.starts.empty());
  EXPECT_EQ(desktop.clipboard, "kept");
  EXPECT_TRUE(view.buttonNotices.empty()) << "a copy that did not happen says nothing";
  EXPECT_EQ(form->settings().lines[0].fontName, "Zeta Sans");
}

// The clipboard shows nothing of its own: the copy button says for two seconds that it copied.
TEST_F(FormRun, CopyUrlSaysOnItsButtonThatItCopied) {
  for (const auto& [language, notice] : {std::pair{UiLanguage::Japanese, "コピー済み"},
                                         std::pair{UiLanguage::English, "Copied"}}) {
    view.buttonNotices.clear();
    desktop.clipboard.clear();
    Open(settingsPath, language);
    EXPECT_TRUE(view.buttonNotices.empty());
    form->CopyUrl();
    ASSERT_FALSE(desktop.clipboard.empty());
    ASSERT_EQ(view.buttonNotices.size(), 1u);
    EXPECT_EQ(view.buttonNotices[0].button, ControlId::CopyUrlButton);
    EXPECT_EQ(view.buttonNotices[0].text, notice);
    EXPECT_EQ(view.buttonNotices[0].milliseconds, 2000);
  }
}

TEST_F(FormRun, ShowClosesCaptionWindowsThenStartsTheBrowserOnTheSameUrlEachTime) {
  WriteBytes(settingsPath, "[Settings]\r\nFirst=1\r\nFonts1=4\r\nFonts2=1\r\nKeepDrawing=0\r\n");
  Open();
  view.texts[ControlId::BrowserPathEdit] = "/opt/browser/chromium";
  view.texts[ControlId::WindowWidthEdit] = "640";
  view.texts[ControlId::WindowHeightEdit] = "360";
  view.texts[ControlId::WindowXEdit] = "-20";
  view.texts[ControlId::WindowYEdit] = "30";
  view.checks[ControlId::AppModeCheck] = true;
  platform.captionWindows.open = {7, 8};
  platform.sessionSwitches = {"--ozone-platform=x11"};
  platform.programs.onStart = [&] { EXPECT_TRUE(platform.captionWindows.open.empty()); };

  form->ShowCaptions();
  form->ShowCaptions();
  ASSERT_EQ(platform.programs.starts.size(), 2u);
  EXPECT_EQ(platform.captionWindows.closed, (std::vector<CaptionWindowSystem::WindowId>{8, 7}));
  const auto& start = platform.programs.starts[0];
  const std::string url = start.arguments[0].substr(std::string("--app=").size());
  EXPECT_EQ(start.program, "/opt/browser/chromium");
  EXPECT_EQ(start.workingFolder, "/opt/browser");
  EXPECT_EQ(start.arguments,
            (std::vector<std::string>{"--app=" + url, "--disable-features=CalculateNativeWinOcclusion",
                                      "--disable-extensions", "--disable-gpu", "--content-shell-hide-toolbar",
                                      "--content-shell", "--user-data-dir=" + dataFolder + "Profile",
                                      "--window-size=640,360", "--window-position=-20,30",
                                      "--ozone-platform=x11"}));
  EXPECT_EQ(platform.programs.starts[1].arguments, start.arguments);
  EXPECT_TRUE(Contains(url, "&speech_text_font=Zeta%20Sans&trans_text_font=Beta%2BSans&")) << url;

  // With no translation the copy leaves out line 2's font, and only that.
  form->CopyUrl();
  std::string expected = url;
  const std::string line2Font = "&trans_text_font=Beta%2BSans";
  expected.erase(expected.find(line2Font), line2Font.size());
  EXPECT_EQ(desktop.clipboard, expected);
}

TEST_F(FormRun, TheTypedUrlReplacesTheComposedOneForShowOnly) {
  Open();
  view.texts[ControlId::CompleteUrlEdit] = "https://captions.test/typed?x=1";
  view.checks[ControlId::UseCompleteUrlCheck] = true;
  form->ShowCaptions();
  form->CopyUrl();
  EXPECT_EQ(ShownUrl(), "https://captions.test/typed?x=1");
  EXPECT_TRUE(desktop.clipboard.starts_with(PageAddresses{}.mainPage + "?recog=ja&")) << desktop.clipboard;
}

TEST_F(FormRun, TheShownLinesControlsReachTheUrlBeforeItIsComposed) {
  Open();
  view.line.language = 20;
  view.line.size = "44";
  form->CopyUrl();
  EXPECT_TRUE(Contains(desktop.clipboard, "?recog=en&")) << desktop.clipboard;
  EXPECT_TRUE(Contains(desktop.clipboard, "&size1=44&")) << desktop.clipboard;
}

TEST_F(FormRun, ABrowserThatCannotStartIsReported) {
  WriteBytes(settingsPath, "[Settings]\r\nFirst=1\r\nGoogleChrome=/opt/b/chrome\r\n");
  platform.files = {"/opt/b/chrome"};
  Open();
  platform.programs.failure = "Cannot start the browser \"/opt/b/chrome\": Exec format error";
  form->ShowCaptions();
  EXPECT_EQ(Errors(), std::vector<std::string>{"Cannot start the browser \"/opt/b/chrome\": Exec format error"});
}

// A start that fails for a folder or a missing program says so in the window's language, with
// what to do, instead of the system's reason for another cause.
TEST_F(FormRun, ABrowserThatIsAFolderOrMissingIsToldSoWithWhatToDo) {
  platform.folders = {"/usr/lib"};
  const struct {
    std::string path;
    UiLanguage language;
    std::string message;
  } cases[] = {
      {"/usr/lib", UiLanguage::English,
       "The browser location is a folder, not a program:\n/usr/lib\n"
       "Choose Google Chrome's program (google-chrome) with Browse."},
      {"/usr/lib", UiLanguage::Japanese,
       "ブラウザの場所はフォルダーで、プログラムではありません:\n/usr/lib\n"
       "「参照」で Google Chrome のプログラム（google-chrome）を選んでください。"},
      {"/opt/google/chrome/chrome", UiLanguage::English,
       "Google Chrome is not installed here:\n/opt/google/chrome/chrome\n"
       "Install Google Chrome, or choose its program (google-chrome) with Browse."},
      {"/opt/google/chrome/chrome", UiLanguage::Japanese,
       "Google Chrome はここにインストールされていません:\n/opt/google/chrome/chrome\n"
       "Google Chrome をインストールするか、「参照」でそのプログラム（google-chrome）を選んでください。"},
      // A name without a folder is the PATH's to find: the system's reason stands.
      {"chromium", UiLanguage::English, "Cannot start the browser \"chromium\": No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    WriteBytes(settingsPath, "[Settings]\r\nFirst=1\r\nGoogleChrome=" + c.path + "\r\n");
    Open(settingsPath, c.language);
    dialogs.errors.clear();
    platform.programs.failure = "Cannot start the browser \"" + c.path + "\": No such file or directory";
    form->ShowCaptions();
    EXPECT_EQ(Errors(), std::vector<std::string>{c.message});
  }
}

TEST_F(FormRun, BrowseStartsAtTheTypedProgramOrAStandardFolderAndTakesOnlyAnExistingFile) {
  Open();
  const std::string program = "/opt/apps/chromium";
  platform.files = {program};
  platform.folders = {"/opt/apps", "/usr/bin/"};

  view.texts[ControlId::BrowserPathEdit] = program;
  dialogs.programAnswer = std::nullopt;
  form->BrowseBrowser();
  EXPECT_EQ(dialogs.programOpenedIn.back(), "/opt/apps/");
  EXPECT_EQ(dialogs.programFilter.fileNames, ChromeProgramFilter(PathStyle::Posix).fileNames);
  EXPECT_EQ(view.texts[ControlId::BrowserPathEdit], program) << "cancelled";

  for (const std::string typed : {"/opt/apps", "/opt/apps/missing"}) {
    view.texts[ControlId::BrowserPathEdit] = typed;
    dialogs.programAnswer = "/opt/apps/missing-too";
    form->BrowseBrowser();
    EXPECT_EQ(dialogs.programOpenedIn.back(), "/usr/bin/") << typed;
    EXPECT_EQ(view.texts[ControlId::BrowserPathEdit], typed) << "a confirmed name that names no file";
  }

  dialogs.programAnswer = program;
  form->BrowseBrowser();
  EXPECT_EQ(view.texts[ControlId::BrowserPathEdit], program);
}

// The transcripts' and OBS's folders: the dialog opens at the folder typed when it is one, else
// where the empty box's folder lies; a chosen folder is shown and stored in both sections.
TEST_F(FormRun, TheFolderButtonsOpenAtTheTypedFolderAndTakeTheChosenOne) {
  const struct {
    void (SettingsForm::*browse)();
    ControlId box;
    const char* key;
    std::string emptyOpensIn;  // with the data folder's "Transcripts" missing
  } buttons[] = {
      {&SettingsForm::BrowseTranscriptFolder, ControlId::TranscriptFolderEdit, "TranscriptFolder", dataFolder},
      {&SettingsForm::BrowseObsFolder, ControlId::ObsFolderEdit, "OBSFolder", ""},
  };
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.key);
    Open();
    platform.folders = {"/srv/captions"};
    dialogs.folderOpenedIn.clear();
    dialogs.folderAnswer = std::nullopt;
    for (const char* typed : {"", "/srv/missing", "/srv/captions"}) {
      view.texts[b.box] = typed;
      (*form.*b.browse)();
      EXPECT_EQ(view.texts[b.box], typed) << "cancelled";
    }
    EXPECT_EQ(dialogs.folderOpenedIn, (std::vector<std::string>{b.emptyOpensIn, b.emptyOpensIn, "/srv/captions"}));
    dialogs.folderAnswer = "/srv/other folder";
    (*form.*b.browse)();
    EXPECT_EQ(view.texts[b.box], *dialogs.folderAnswer);
    ASSERT_TRUE(form->Close());
    EXPECT_EQ(Count(ReadBytes(settingsPath), std::string(b.key) + "=" + *dialogs.folderAnswer + "\r\n"), 2u);
  }
  // Once the data folder holds "Transcripts", an empty box opens there.
  Open();
  platform.folders = {dataFolder + "Transcripts"};
  view.texts[ControlId::TranscriptFolderEdit] = "";
  form->BrowseTranscriptFolder();
  EXPECT_EQ(dialogs.folderOpenedIn.back(), dataFolder + "Transcripts");
}

TEST_F(FormRun, HowToOpensTheHowToPageTheUserSet) {
  WriteBytes(settingsPath, "[Settings]\r\nFirst=1\r\n[Pages]\r\nHowToPage=https://captions.test/deploy-id\r\n");
  Open();
  form->OpenHowTo();
  EXPECT_EQ(desktop.openedUrls, std::vector<std::string>{"https://captions.test/deploy-id"});
}

TEST_F(FormRun, APageTheDesktopCannotOpenIsReportedAndTheFormStaysUsable) {
  Open();
  desktop.openFailure = "Cannot open the page https://captions.test/: no browser is set up";
  form->OpenHowTo();
  EXPECT_EQ(Errors(), std::vector<std::string>{desktop.openFailure});
  form->CopyUrl();
  EXPECT_TRUE(desktop.clipboard.starts_with(PageAddresses{}.mainPage + "?recog=ja&")) << desktop.clipboard;
}

// A native Wayland window reads its place as 0,0: the close keeps what the file
// held rather than store a place the window never stood at.
TEST_F(FormRun, WhereTheWindowSystemHidesThePlaceTheCloseKeepsTheStoredOne) {
  const struct {
    bool windowLearnsPosition;
    const char* file;
    const char* savedForm;
  } cases[] = {
      {true, "[Form]\r\nTop=120\r\nLeft=340\r\n", "[Form]\r\nTop=60\r\nLeft=50\r\n"},
      {false, "[Form]\r\nTop=120\r\nLeft=340\r\n", "[Form]\r\nTop=120\r\nLeft=340\r\n"},
      {false, "[Form]\r\nTop=-7\r\n", "[Form]\r\nTop=-7\r\n\r\n[Settings]"},  // half a place stays half
      {false, "", "[Settings]"},  // none stored: none written
  };
  for (const auto& c : cases) {
    WriteBytes(settingsPath, c.file);
    desktop.windowLearnsPosition = c.windowLearnsPosition;
    Open();
    view.position = {50, 60};
    ASSERT_TRUE(form->Close());
    EXPECT_TRUE(ReadBytes(settingsPath).starts_with(c.savedForm)) << c.windowLearnsPosition << " " << c.file << "\n"
                                                                  << ReadBytes(settingsPath);
  }
}

TEST_F(FormRun, TheChromiumHintFollowsTheBrowserPathShown) {
  const std::string kChromiumHint(UiText(TextId::ChromiumSpeechHint, UiLanguage::Japanese));
  platform.chromiumBrowsers = {"/usr/bin/chromium", "/opt/b/chromium"};
  WriteBytes(settingsPath, "[Settings]\r\nFirst=1\r\nGoogleChrome=/usr/bin/chromium\r\n");
  Open();
  EXPECT_EQ(view.browserHint, kChromiumHint) << "at creation";

  view.texts[ControlId::BrowserPathEdit] = "/opt/google/chrome/chrome";
  form->BrowserPathEdited();
  EXPECT_EQ(view.browserHint, "") << "on leaving the path box";

  platform.files = {"/opt/b/chromium"};
  dialogs.programAnswer = "/opt/b/chromium";
  form->BrowseBrowser();
  EXPECT_EQ(view.browserHint, kChromiumHint) << "after browsing";
  dialogs.programAnswer.reset();
  view.browserHint.reset();
  form->BrowseBrowser();
  EXPECT_FALSE(view.browserHint.has_value()) << "a cancelled browse changes no path";
  EXPECT_TRUE(Errors().empty()) << Errors().front();

  if (AnsiPassesBytesThrough()) {
    platform.chromiumBrowsers = {"/opt/b\xE9/chromium"};
    WriteBytes(settingsPath, "[Settings]\r\nFirst=1\r\nGoogleChrome=/opt/b\xE9/chromium\r\n");
    Open();
    form->BrowserPathEdited();
    EXPECT_EQ(view.browserHint, kChromiumHint) << "a path that is not UTF-8 is looked at as stored";
  }
}

// A missing stored browser: the hint names the one that starts instead, Show
// starts that one, and the stored path stays until the user changes it. With
// none found, Show leaves the running captions alone.
TEST_F(FormRun, AMissingBrowserIsReplacedByTheOneFoundWithoutChangingTheStoredPath) {
  const std::string stored = "C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe";
  const std::string found = "C:\\Users\\Aki\\AppData\\Local\\Google\\Chrome\\Application\\chrome.exe";
  platform.foundBrowsers[stored] = {found, "Google Chrome", {"HKEY_CURRENT_USER\\...\\chrome.exe"}};
  WriteBytes(settingsPath, "[Settings]\r\nFirst=1\r\nGoogleChrome=" + stored + "\r\n");
  Open();
  EXPECT_EQ(view.browserHint, "見つからないためGoogle Chromeを起動: " + found);

  form->ShowCaptions();
  ASSERT_EQ(platform.programs.starts.size(), 1u);
  EXPECT_EQ(platform.programs.starts[0].program, found);
  EXPECT_TRUE(Errors().empty()) << Errors().front();
  ASSERT_TRUE(form->Close());
  EXPECT_NE(ReadBytes(settingsPath).find("GoogleChrome=" + stored + "\r\n"), std::string::npos);

  const std::string gone = "C:\\gone\\chrome.exe";
  platform.foundBrowsers[gone] = {"", "", {"HKEY_CURRENT_USER\\...\\chrome.exe", "C:\\Program Files\\Google"}};
  WriteBytes(settingsPath, "[Settings]\r\nFirst=1\r\nGoogleChrome=" + gone + "\r\n");
  Open();
  EXPECT_EQ(view.browserHint, "");
  // The running captions stay when there is nothing to start in their place.
  platform.captionWindows.open = {7};
  form->ShowCaptions();
  EXPECT_TRUE(platform.captionWindows.closed.empty());
  EXPECT_EQ(platform.programs.starts.size(), 1u) << "nothing more is started";
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_TRUE(Errors()[0].starts_with("起動するブラウザが見つかりません。次のものはなく、Google Chrome も Microsoft Edge も"
                                      "インストールされていません:\nC:\\gone\\chrome.exe\n"))
      << dialogs.errors[0];
  EXPECT_TRUE(Errors()[0].ends_with("探した場所:\n  HKEY_CURRENT_USER\\...\\chrome.exe\n  C:\\Program Files\\Google"))
      << dialogs.errors[0];
}

TEST_F(FormRun, TheEnglishFormSpeaksEnglishInItsListsAndMessages) {
  Open(settingsPath, UiLanguage::English);
  ASSERT_EQ(view.languages.size(), 109u);
  EXPECT_EQ(view.languages.front(), "Afrikaans");
  EXPECT_EQ(view.languages[43], "Japanese");
  EXPECT_EQ(view.languages.back(), "Zulu");
  EXPECT_EQ(view.line.language, 43) << "the stored index is the same in every language";
  EXPECT_EQ(dialogs.information, std::vector<std::string>{std::string(UiText(TextId::FirstRunMessage,
                                                                              UiLanguage::English))});
  EXPECT_EQ(view.sample.lines[0].text, "[Speech Text]");
  view.line.weight = "heavy";
  form->CopyUrl();
  EXPECT_EQ(Errors(), std::vector<std::string>{"Weight (100-900): 'heavy' is not a valid integer value"});
}

// The language of the window changes no byte of what it writes, nor the URL.
TEST_F(FormRun, TheSameCloseInEitherLanguageWritesTheSameFile) {
  std::vector<std::string> files, urls;
  for (UiLanguage language : {UiLanguage::Japanese, UiLanguage::English}) {
    WriteBytes(settingsPath, ReadBytes(RVX_FORM_TESTDATA "/latin1_and_cp932.ini"));
    Open(settingsPath, language);
    view.line.language = 20;
    view.texts[ControlId::DeployIdEdit] = "AKfy";
    form->CopyUrl();
    urls.push_back(desktop.clipboard);
    ASSERT_TRUE(form->Close());
    files.push_back(ReadBytes(settingsPath));
  }
  EXPECT_EQ(files[0], files[1]);
  EXPECT_EQ(urls[0], urls[1]);
  EXPECT_TRUE(Contains(urls[0], "?recog=en&")) << urls[0];
}

// The microphone box as the window runs it: the stored device before the list,
// marked "not connected" once the list lacks it, found again when it is back,
// and a new list at each ask. The source is asked only when the window asks.
TEST_F(FormRun, TheMicrophoneBoxFollowsTheDevicesAndKeepsAStoredDeviceThatIsGone) {
  WriteBytes(settingsPath, "[Settings]\r\nFirst=1\r\nMicrophone=usb_headset\r\nMicrophoneName=Headset\r\n");
  std::vector<Microphone> devices{{"builtin", "Built-in"}};
  int listsGiven = 0;
  form = std::make_unique<SettingsForm>(view, dialogs, desktop, platform, kFontList, UiLanguage::English, [&] {
    ++listsGiven;
    return devices;
  });
  form->Create({settingsPath, dataFolder});
  form->Shown();
  EXPECT_EQ(listsGiven, 0);
  EXPECT_EQ(view.microphones, (std::vector<std::string>{"Leave it to the browser", "System default", "Headset"}));
  EXPECT_EQ(view.microphone, 2);

  form->MicrophoneListWanted();
  EXPECT_EQ(view.microphones, (std::vector<std::string>{"Leave it to the browser", "System default", "Built-in",
                                                        "Headset (not connected)"}));
  EXPECT_EQ(view.microphone, 3);

  devices.push_back({"usb_headset", "Headset"});
  form->MicrophoneListWanted();
  EXPECT_EQ(view.microphones,
            (std::vector<std::string>{"Leave it to the browser", "System default", "Built-in", "Headset"}));
  EXPECT_EQ(view.microphone, 3);
  EXPECT_EQ(listsGiven, 2);
  EXPECT_TRUE(Errors().empty());
}

// Whatever the user picks, a close writes both keys in [Settings] and in [Auto]; without a pick the
// stored choice stays, a device that is gone included.
TEST_F(FormRun, ACloseWritesThePickedMicrophoneInBothSections) {
  const std::vector<Microphone> devices{{"alsa_input.usb-mic", "USB マイク"}, {"builtin", "Built-in"}};
  const struct {
    const char* what;
    int pick;  // -1: none
    const char* microphone;
    const char* microphoneName;
  } cases[] = {
      {"left to the browser", 0, "", ""},
      {"the system's default", 1, "default", ""},
      {"a device", 2, "alsa_input.usb-mic", "USB マイク"},
      {"no pick keeps a device that is gone", -1, "gone", "Old headset"},
      {"the gone device picked again", 4, "gone", "Old headset"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(settingsPath, "[Settings]\r\nFirst=1\r\nMicrophone=gone\r\nMicrophoneName=Old headset\r\n"
                             "[Auto]\r\nMicrophone=gone\r\nMicrophoneName=Old headset\r\n");
    form = std::make_unique<SettingsForm>(view, dialogs, desktop, platform, kFontList, UiLanguage::Japanese,
                                          [&] { return devices; });
    form->Create({settingsPath, dataFolder});
    form->Shown();
    form->MicrophoneListWanted();
    ASSERT_EQ(view.microphones.size(), 5u);
    if (c.pick >= 0) {
      view.microphone = c.pick;
      form->MicrophonePicked();
    }
    ASSERT_TRUE(form->Close());
    const SettingsFile saved = SettingsFile::FromBytes(ReadBytes(settingsPath));
    for (const char* section : {"Settings", "Auto"}) {
      EXPECT_EQ(saved.ReadString(section, "Microphone", "(none)"), c.microphone) << section;
      EXPECT_EQ(saved.ReadString(section, "MicrophoneName", "(none)"), c.microphoneName) << section;
    }
  }
}

}  // namespace
}  // namespace rvx
