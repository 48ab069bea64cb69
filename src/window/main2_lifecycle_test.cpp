// The window's run: creation from the settings file, the first-run message,
// the close that writes the file, and the show, copy, browse and how-to actions.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "core/page_addresses.h"
#include "platform/temporary_folder_for_tests.h"
#include "window/fake_desktop_services.h"
#include "window/fake_window_dialogs.h"
#include "window/main2.h"
#include "window/tab_control.h"

namespace rvx {
namespace {

// The font list becomes Alpha, Beta+Sans, Default, IPAGothic, Zeta Sans.
const QStringList kFamilies{"Zeta Sans", "Alpha", "Beta+Sans", "IPAGothic", "@Vert"};

// In English: if Chrome does not appear when the show button is pressed, delete the Profile
// folder; this message is shown the first time only.
const QString kFirstRunMessage = QString::fromUtf8(
    "実際に表示ボタンを押してChromeが表示されない場合は\n"
    "Profileフォルダを削除してください。\n"
    "\n"
    "このメッセージは初回のみ表示されます。");

// Binary mode keeps CR LF as it stands in the file. A file that cannot be opened reads as an empty
// string.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  // The unnamed stream is closed at the end of this statement, so the file is complete before the
  // test goes on.
  std::ofstream(path, std::ios::binary) << bytes;
}

// Runs the real window on a settings file in a folder of its own, with the desktop and the dialogs
// replaced by fakes that record what the window asks of them. A test sets the file and the
// answers, calls Open, works the controls by name and then looks at the fakes or the file.
class WindowRun : public ::testing::Test {
 protected:
  // Creates the window on the settings file, as the program does, and shows it.
  TRVXSetting& Open() {
    // A second call acts as a second start on the same file. The earlier window is destroyed once
    // the new one has been built.
    form = std::make_unique<TRVXSetting>(WindowFiles{settingsPath, dataFolder}, &desktop, &dialogs,
                                         kFamilies);
    form->show();
    return *form;
  }

  template <typename Widget = QWidget>
  Widget* Get(const char* name) {
    // Looks for name and type together, so a name that belongs to a widget of another class is
    // reported as missing too.
    auto* widget = form->findChild<Widget*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  QString Text(const char* edit) { return Get<QLineEdit>(edit)->text(); }
  void SetText(const char* edit, const QString& text) { Get<QLineEdit>(edit)->setText(text); }
  void Click(const char* button) { QTest::mouseClick(Get<QPushButton>(button), Qt::LeftButton); }

  // The URL the browser was started on by the last show.
  std::string ShownUrl() {
    // Gives a readable mismatch instead of calling back() on an empty list. The argument returned
    // is the bare address in the typed URL test, but has "--app=" before it in the test that
    // checks CheckBox2.
    if (desktop.programs.starts.empty()) return "(no start)";
    return desktop.programs.starts.back().arguments.front();
  }

  // The order of these members matters: the two paths are built from the folder, and the form
  // comes last so that it is destroyed first, before the fakes it holds pointers to and before the
  // folder is removed.
  TemporaryFolderForTests folder;
  const std::string settingsPath = folder.File("RVX.ini");
  const std::string dataFolder = folder.path().string() + "/";
  FakeDesktopServices desktop;
  FakeWindowDialogs dialogs;
  std::unique_ptr<TRVXSetting> form;
};

TEST_F(WindowRun, FirstStartShowsTheMessageBeforeTheWindowAndTheNextStartDoesNot) {
  bool windowVisibleDuringMessage = false;
  desktop.onInformation = [&] {
    // The callback runs inside ShowInformation, so this sees the widgets as they are while the
    // message is up. One visible top-level widget is enough to set the flag.
    for (QWidget* widget : QApplication::topLevelWidgets())
      windowVisibleDuringMessage |= widget->isVisible();
  };
  Open();
  EXPECT_EQ(desktop.information, QStringList{kFirstRunMessage});
  EXPECT_FALSE(windowVisibleDuringMessage);
  EXPECT_EQ(form->settings().baseurl, PageAddresses{}.mainPage);
  EXPECT_EQ(Text("Edit3"), "900");
  // Position 43 goes with the "recog=ja" that the copy tests expect of a fresh window; position 20
  // gives "recog=en".
  EXPECT_EQ(Get<QComboBox>("ComboBox1")->currentIndex(), 43);
  EXPECT_EQ(Get<QComboBox>("fobox")->currentText(), "Alpha");
  // The close writes the settings file that the next start reads, so the second half means nothing
  // if it fails.
  ASSERT_TRUE(form->close());

  // The fake keeps its records across both windows, so the first message has to be cleared away.
  desktop.information.clear();
  Open();
  EXPECT_TRUE(desktop.information.isEmpty());
  EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join("\n").toStdString();
}

TEST_F(WindowRun, OpensStoredValuesOnLineOneAtTheStoredPosition) {
  WriteBytes(settingsPath,
             "[Form]\r\nTop=120\r\nLeft=340\r\n"
             "[Settings]\r\nFirst=1\r\nFontSize1=30\r\nFontWidth1=700\r\nBorderWidth1=3\r\n"
             "SourceLang=20\r\nFonts1=4\r\nFonts2=5\r\nGASKey=AKfy\r\nWordPos=2\r\nTranslate2=1\r\n");
  Open();
  EXPECT_TRUE(desktop.information.isEmpty());
  // QPoint takes x first, so Left=340 comes before Top=120.
  EXPECT_EQ(form->pos(), QPoint(340, 120));
  EXPECT_EQ(Get<TabControl>("tab1")->tabIndex(), 0);
  EXPECT_EQ(Text("Edit2"), "30");
  EXPECT_EQ(Text("Edit3"), "700");
  EXPECT_EQ(Text("Edit4"), "3");
  EXPECT_EQ(Get<QComboBox>("ComboBox1")->currentIndex(), 20);
  // Font positions count from 0 in the sorted list: Alpha 0, Beta+Sans 1, Default 2, IPAGothic 3,
  // Zeta Sans 4. Fonts1=4 is therefore the last entry.
  EXPECT_EQ(Get<QComboBox>("fobox")->currentText(), "Zeta Sans");
  EXPECT_EQ(Text("Edit5"), "AKfy");
  EXPECT_TRUE(Get<QCheckBox>("CheckBox3")->isChecked());
  // Position 5 is past the end of the five-entry list.
  EXPECT_EQ(form->settings().lines[1].fontName, "");
  // The position is kept as stored, neither bounded nor reset, although it gives no name.
  EXPECT_EQ(form->settings().lines[1].fontIndex, 5);
  for (int i = 0; i < Get<QComboBox>("fobox")->count(); ++i)
    EXPECT_FALSE(Get<QComboBox>("fobox")->itemText(i).startsWith('@'));
}

TEST_F(WindowRun, AFontPositionPastTheEndShowsNoSelection) {
  WriteBytes(settingsPath, "[Settings]\r\nFirst=1\r\nFonts1=5\r\n");
  Open();
  EXPECT_EQ(form->settings().lines[0].fontName, "");
  EXPECT_EQ(Get<QComboBox>("fobox")->currentIndex(), -1);
}

TEST_F(WindowRun, AnUnreadableSettingsFileIsReportedAndTheWindowStaysUsable) {
  std::filesystem::create_directory(settingsPath);  // exists, but is no file
  Open();
  ASSERT_EQ(dialogs.errors.size(), 1);
  EXPECT_TRUE(dialogs.errors[0].contains(QString::fromStdString(settingsPath))) << dialogs.errors[0].toStdString();
  // A file that exists but cannot be read does not count as a first start.
  EXPECT_TRUE(desktop.information.isEmpty());
  EXPECT_EQ(form->settings().baseurl, PageAddresses{}.mainPage);
  // Every line falls back to "Alpha", the first entry of the sorted list.
  for (const LineStyle& line : form->settings().lines) EXPECT_EQ(line.fontName, "Alpha");
  // A copy that gives a full address from the default settings shows that the window still works.
  Click("Button6");
  EXPECT_TRUE(desktop.clipboard.startsWith(QString::fromStdString(PageAddresses{}.mainPage + "?recog=ja&")))
      << desktop.clipboard.toStdString();
}

// A new file written by the first close: every section and key in order, CR LF
// line ends, no byte-order mark.
TEST_F(WindowRun, CloseWritesEverySettingWithThePosition) {
  Open();
  SetText("Edit1", "/usr/bin/chromium");
  // A fixed position makes the [Form] values in the written file predictable.
  form->move(340, 120);
  ASSERT_TRUE(form->close());
  EXPECT_EQ(ReadBytes(settingsPath), ReadBytes(RVX_WINDOW_TESTDATA "/first_close.expected.ini"));
}

TEST_F(WindowRun, AFailedSaveKeepsTheWindowUntilTheUserChoosesToCloseWithoutSaving) {
  const std::string blocker = folder.File("settings");
  // Built without Open because the settings path differs. The folder "settings" does not exist
  // yet, and the file that blocks it is written only after the window is up, so the one error
  // counted below comes from the save and not from the start.
  form = std::make_unique<TRVXSetting>(WindowFiles{blocker + "/RVX.ini", dataFolder}, &desktop, &dialogs,
                                       kFamilies);
  form->show();
  // A file where the folder should be: no one, not even root, can save there.
  WriteBytes(blocker, "");

  desktop.answerYes = false;
  // close() returns false when the window refuses to close, here after the answer No.
  EXPECT_FALSE(form->close());
  EXPECT_TRUE(form->isVisible());
  ASSERT_EQ(dialogs.errors.size(), 1);
  EXPECT_TRUE(dialogs.errors[0].contains(QString::fromStdString(blocker))) << dialogs.errors[0].toStdString();
  EXPECT_EQ(desktop.questions.size(), 1);

  desktop.answerYes = true;
  EXPECT_TRUE(form->close());
  EXPECT_FALSE(form->isVisible());
  // The second close tries the save again and reports its failure again before the window goes.
  EXPECT_EQ(dialogs.errors.size(), 2);
}

TEST_F(WindowRun, ShowAndCopyBoundTheWeightAndSendIt) {
  Open();
  const struct {
    const char* typed;
    // Values under 100 are raised to it and values over 900 lowered to it, while both ends and 500
    // stay. "099" is read as the number 99, so it becomes "100".
    const char* bounded;
  } cases[] = {{"50", "100"}, {"950", "900"}, {"100", "100"}, {"900", "900"}, {"099", "100"}, {"500", "500"}};
  for (const char* button : {"Button1", "Button6"}) {
    for (const auto& c : cases) {
      SetText("Edit3", c.typed);
      Click(button);
      EXPECT_EQ(Text("Edit3"), c.bounded) << button << " " << c.typed;
      // Button1 starts the browser and Button6 fills the clipboard, so the address is found in a
      // different place for each. The std::string makes this a comparison of text, not of
      // pointers.
      const std::string url = button == std::string("Button1") ? ShownUrl() : desktop.clipboard.toStdString();
      // The closing "&" makes the match exact: "100" would otherwise also be found in "1000".
      EXPECT_NE(url.find(std::string("&weight1=") + c.bounded + "&"), std::string::npos) << url;
    }
  }
  EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join("\n").toStdString();
}

TEST_F(WindowRun, AWeightThatIsNoWholeNumberStopsShowAndCopyBeforeAnythingHappens) {
  WriteBytes(settingsPath, "[Settings]\r\nFirst=1\r\nFonts1=4\r\n");
  Open();
  // An open caption window and a filled clipboard are set up so that a button that acts before it
  // checks the weight leaves a trace.
  desktop.captionWindows.open = {7};
  desktop.clipboard = "kept";
  for (const char* button : {"Button1", "Button6"}) {
    for (const char* typed : {"", "9.5", "."}) {
      // Cleared in each round, so the count of one belongs to this text alone.
      dialogs.errors.clear();
      SetText("Edit3", typed);
      Click(button);
      ASSERT_EQ(dialogs.errors.size(), 1) << button << " '" << typed << "'";
      // The message has to quote the text as typed; for the empty field it must contain ''.
      EXPECT_TRUE(dialogs.errors[0].contains(QString("'%1'").arg(typed))) << dialogs.errors[0].toStdString();
      // The rejected text stays in the field for the user to correct.
      EXPECT_EQ(Text("Edit3"), typed);
    }
  }
  EXPECT_TRUE(desktop.captionWindows.closed.empty());
  EXPECT_TRUE(desktop.programs.starts.empty());
  EXPECT_EQ(desktop.clipboard, "kept");
  EXPECT_EQ(form->settings().lines[0].fontName, "Zeta Sans");
  EXPECT_TRUE(form->isVisible());
}

TEST_F(WindowRun, ShowClosesCaptionWindowsThenStartsTheBrowserOnTheSameUrlEachTime) {
  // Positions 4 and 1 are "Zeta Sans" and "Beta+Sans", chosen for the blank and the plus sign,
  // which must reach the URL as %20 and %2B.
  WriteBytes(settingsPath, "[Settings]\r\nFirst=1\r\nFonts1=4\r\nFonts2=1\r\n");
  Open();
  SetText("Edit1", "/opt/browser/chromium");
  SetText("Edit6", "640");
  SetText("Edit7", "360");
  SetText("Edit8", "-20");
  SetText("Edit9", "30");
  Get<QCheckBox>("CheckBox2")->setChecked(true);
  desktop.captionWindows.open = {7, 8};
  // The fake takes a window out of `open` when its close is requested, so an empty list at this
  // moment proves that closing came before the start.
  desktop.programs.onStart = [&] { EXPECT_TRUE(desktop.captionWindows.open.empty()); };

  Click("Button1");
  Click("Button1");
  ASSERT_EQ(desktop.programs.starts.size(), 2);
  // The fake hands out the last open window first, hence 8 before 7. The second click finds none
  // left and adds nothing.
  EXPECT_EQ(desktop.captionWindows.closed, (std::vector<CaptionWindowSystem::WindowId>{8, 7}));
  const auto& start = desktop.programs.starts[0];
  // The URL is taken from the recorded start itself, so the comparison of arguments below checks
  // what surrounds it; its contents are checked separately.
  const std::string url = start.arguments[0].substr(std::string("--app=").size());
  EXPECT_EQ(start.program, "/opt/browser/chromium");
  EXPECT_EQ(start.workingFolder, "/opt/browser");
  EXPECT_EQ(start.arguments, ChromeArguments(url, true,
                                             BuildChromeArgs(LaunchVariant::Window, dataFolder, "640", "360",
                                                             "-20", "30")));
  EXPECT_EQ(desktop.programs.starts[1].arguments, start.arguments);
  EXPECT_NE(url.find("&speech_text_font=Zeta%20Sans&trans_text_font=Beta%2BSans&"), std::string::npos)
      << url;

  // With no translation the copy leaves out line 2's font, and only that.
  Click("Button6");
  std::string expected = url;
  // The "&" that follows the font is left in place to separate the parameters on either side.
  expected.erase(expected.find("&trans_text_font=Beta%2BSans"), std::string("&trans_text_font=Beta%2BSans").size());
  EXPECT_EQ(desktop.clipboard.toStdString(), expected);
}

TEST_F(WindowRun, TheTypedUrlReplacesTheComposedOneForShowOnly) {
  Open();
  SetText("LabeledEdit3", "https://captions.test/typed?x=1");
  // With this box checked the show uses the typed address, while the copy still composes its own.
  Get<QCheckBox>("CheckBox6")->setChecked(true);
  Click("Button1");
  Click("Button6");
  EXPECT_EQ(ShownUrl(), "https://captions.test/typed?x=1");
  EXPECT_TRUE(desktop.clipboard.startsWith(QString::fromStdString(PageAddresses{}.mainPage + "?recog=ja&")))
      << desktop.clipboard.toStdString();
}

TEST_F(WindowRun, TheShownLinesControlsReachTheUrlBeforeItIsComposed) {
  Open();
  // Neither change is confirmed by Enter or by switching lines; the copy has to pick both up.
  Get<QComboBox>("ComboBox1")->setCurrentIndex(20);
  SetText("Edit2", "44");
  Click("Button6");
  EXPECT_TRUE(desktop.clipboard.contains("?recog=en&")) << desktop.clipboard.toStdString();
  EXPECT_TRUE(desktop.clipboard.contains("&size1=44&")) << desktop.clipboard.toStdString();
}

TEST_F(WindowRun, ABrowserThatCannotStartIsReported) {
  Open();
  // The fake starter throws this text, and it must reach the user unchanged as a single error.
  desktop.programs.failure = "Cannot start /nowhere/chrome: No such file or directory";
  Click("Button1");
  EXPECT_EQ(dialogs.errors, QStringList{"Cannot start /nowhere/chrome: No such file or directory"});
  EXPECT_TRUE(form->isVisible());
}

TEST_F(WindowRun, BrowseStartsAtTheTypedProgramOrAStandardFolderAndTakesOnlyAnExistingFile) {
  Open();
  const std::string program = folder.File("chromium");
  WriteBytes(program, "");

  SetText("Edit1", QString::fromStdString(program));
  desktop.openAnswer = std::nullopt;
  Click("Button2");
  // The typed program lies directly in the test's folder, so dataFolder, with its closing slash,
  // is also the folder of that program.
  EXPECT_EQ(desktop.openedIn.back(), QString::fromStdString(dataFolder));
  EXPECT_EQ(desktop.openFilter.fileNames, ChromeProgramFilter(PathStyle::Posix).fileNames);
  EXPECT_EQ(Text("Edit1"), QString::fromStdString(program)) << "cancelled";

  // A folder and a missing file both fail to name an existing program, so the dialog opens in the
  // standard folder, even though the missing file's own folder exists.
  for (const std::string& typed : {folder.path().string(), folder.File("missing")}) {
    SetText("Edit1", QString::fromStdString(typed));
    desktop.openAnswer = QString::fromStdString(folder.File("missing-too"));
    Click("Button2");
    EXPECT_EQ(desktop.openedIn.back(), "/usr/bin/") << typed;
    EXPECT_EQ(Text("Edit1"), QString::fromStdString(typed)) << "a confirmed name that names no file";
  }

  desktop.openAnswer = QString::fromStdString(program);
  Click("Button2");
  // The field still held the missing path, so this shows that a confirmed file that exists
  // replaces it.
  EXPECT_EQ(Text("Edit1"), QString::fromStdString(program));
}

TEST_F(WindowRun, HowToOpensTheHowToPageTheUserSet) {
  // The file sets its own HowToPage, so the address opened can be told from a built-in one.
  WriteBytes(settingsPath, "[Settings]\r\nFirst=1\r\n[Pages]\r\nHowToPage=https://captions.test/deploy-id\r\n");
  Open();
  Click("Button3");
  EXPECT_EQ(desktop.openedUrls, QStringList{"https://captions.test/deploy-id"});
}

}  // namespace
}  // namespace rvx
