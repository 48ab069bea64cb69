// The Qt window's own wiring: widgets built from the control table, field
// groups in and out, the user's actions reaching the form, and the traps of
// programmatic changes and focus.
#include "window_qt/settings_window.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <fstream>
#include <map>

#include "core/language_table.h"
#include "core/settings_table.h"
#include "platform/keeper_lock.h"
#include "testing/fake_form.h"
#include "testing/file_bytes.h"
#include "testing/form_settings.h"
#include "testing/temporary_folder.h"
#include "window_qt/color_convert.h"
#include "window_qt/radio_group.h"
#include "window_qt/screen_fonts.h"
#include "window_qt/tab_control.h"

namespace rvx {
namespace {

constexpr Color kRed = 0x0000FF;

// A shown window over faked dialogs, desktop and platform. Create is not called, so no settings
// file is read: the form works on the three lines written in SetUp.
class QtWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // Written before show(), because the show event calls the form's Shown.
    CaptionSettings& settings = SettingsOf(window.form());
    // The first two numbers are indices into the language list and the fixture's font list: 43 is
    // Japanese, and font 0 is Alpha, 3 IPAGothic and 4 Zeta Sans. The face and the index must
    // agree.
    settings.lines[0] = {43, 0, "Alpha", "30", "700", "3", 0x000011, 0x000012};
    settings.lines[1] = {20, 3, "IPAGothic", "24", "800", "4", 0x000021, 0x000022};
    settings.lines[2] = {14, 4, "Zeta Sans", "18", "400", "1", 0x000031, 0x000032};
    window.show();
  }

  // An unknown name records a failure but still returns null, so a test that would dereference the
  // result must name a widget that exists or check it first.
  template <typename Widget = QWidget>
  Widget* Get(const char* name) {
    auto* widget = window.findChild<Widget*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  QTabBar* Tabs() { return Get<TabControl>("lineTabs")->tabBar(); }
  // A real mouse click, so the tab strip reports it as the user's switch. A failed ASSERT here
  // leaves this helper, not the test that called it.
  void ClickTab(int index) {
    QTest::mouseClick(Tabs(), Qt::LeftButton, {}, Tabs()->tabRect(index).center());
    ASSERT_EQ(Tabs()->currentIndex(), index);
  }
  QColor ColorOf(const char* label) { return Get<QLabel>(label)->palette().color(QPalette::WindowText); }
  QString FaceOf(const char* label) { return Get<QLabel>(label)->font().family(); }

  FakeFormDialogs dialogs;
  FakeFormDesktop desktop;
  FakePlatformServices platform;
  // Declared last, so it is built after the fakes it refers to and destroyed before them. The
  // fixed font list keeps the indices the same on each machine.
  SettingsWindow window{&dialogs, desktop, platform, {"Alpha", "Beta+Sans", "Default", "IPAGothic", "Zeta Sans"}};
};

// Walks the whole control table, so a row added there is checked without a change here.
TEST_F(QtWindow, BuildsEveryControlOfTheTableAtItsPlace) {
  EXPECT_EQ(window.windowTitle(), QString::fromUtf8("ピコルカ設定ツール"));
  EXPECT_EQ(window.size(), QSize(kWindowWidth, kWindowHeight));
  EXPECT_EQ(window.minimumSize(), window.maximumSize());
  EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
  for (const Control& control : Controls()) {
    QWidget* widget = Get(control.objectName);
    ASSERT_NE(widget, nullptr);
    const QWidget* parent = control.parent == ControlId::None ? &window : window.control(control.parent);
    EXPECT_EQ(widget->parentWidget(), parent) << control.objectName;
    EXPECT_EQ(widget->pos(), QPoint(control.rect.x, control.rect.y)) << control.objectName;
    // Labels take the size of their text, so the table's width and height do not hold for them.
    if (control.kind != ControlKind::Label) {
      EXPECT_EQ(widget->size(), QSize(control.rect.width, control.rect.height)) << control.objectName;
    }
  }
  EXPECT_EQ(Get<QLabel>("sizeLabel")->buddy(), Get("sizeEdit"));
  EXPECT_EQ(Get<QLabel>("completeUrlLabel")->buddy(), Get("completeUrlEdit"));
  EXPECT_EQ(Get<QLabel>("completeUrlLabel")->text(), QString::fromUtf8("ピコルカのURL"));
  // One entry for each language the table lists; the five fonts below are the fixture's.
  EXPECT_EQ(Get<QComboBox>("languageBox")->count(), 109);
  EXPECT_EQ(Get<QComboBox>("fontBox")->count(), 5);
}

// Follows Qt's focus chain from the first box and compares the stops with the expected sequence.
TEST_F(QtWindow, TabKeyVisitsTheControlsInTheTablesOrder) {
  QStringList order;
  QWidget* first = Get("browserPathEdit");
  // The chain is a ring that also holds widgets Tab does not stop at, such as labels. The walk
  // ends when it comes back to the first box; the limit of 100 stops it should it never do so.
  for (QWidget* widget = first; order.size() < 100; widget = widget->nextInFocusChain()) {
    // Radio buttons are listed by caption, the other stops by object name.
    if (widget->isVisible() && (widget->focusPolicy() & Qt::TabFocus))
      order << (qobject_cast<QRadioButton*>(widget) ? qobject_cast<QRadioButton*>(widget)->text()
                                                      : widget->objectName());
    if (widget->nextInFocusChain() == first) break;
  }
  // "tabs" is the tab bar inside the line tab strip. The Japanese words are the radio buttons of
  // the two alignment groups: left, centre, right, then bottom, top.
  EXPECT_EQ(order.join(' '),
            QString::fromUtf8("browserPathEdit browseBrowserButton deployIdEdit howToButton copyUrlButton "
                              "showSampleButton showCaptionsButton removeDelayEdit sentencePauseEdit tabs "
                              "chooseFontButton languageBox sizeEdit weightEdit outlineWidthEdit fontBox "
                              "appModeCheck backgroundColorButton textColorButton outlineColorButton "
                              "translateCheck translateTwiceCheck windowWidthEdit windowHeightEdit windowXEdit "
                              "windowYEdit 左 中央 右 下 上 bouyomiLinkCheck sensitiveWordsOffCheck "
                              "completeUrlEdit useCompleteUrlCheck keepRunningCheck microphoneBox keepDrawingCheck "
                             "transcriptCheck transcriptFolderEdit browseTranscriptFolderButton obsCaptionsCheck "
                             "obsFolderEdit browseObsFolderButton"));
}

// Drives the widgets with real clicks and keys and looks for the effect in the form's settings,
// the sample or the fakes.
TEST_F(QtWindow, TheUsersActionsReachTheForm) {
  ClickTab(1);
  EXPECT_EQ(Get<QLineEdit>("sizeEdit")->text(), "24");
  // setText alone tells the form nothing; the tab switch that follows makes it take the 36.
  Get<QLineEdit>("sizeEdit")->setText("36");
  QTest::keyClick(Tabs(), Qt::Key_Right);  // the keyboard switches lines as the mouse does
  // Leaving tab 1 stored the 36 in that line, and entering tab 2 filled the same box with the
  // third line's 18.
  EXPECT_EQ(window.form().settings().lines[1].size, "36");
  EXPECT_EQ(Get<QLineEdit>("sizeEdit")->text(), "18");

  QTest::keyClick(Get<QComboBox>("fontBox"), Qt::Key_Up);  // from Zeta Sans to IPAGothic
  EXPECT_EQ(window.form().settings().lines[2].fontIndex, 3);
  EXPECT_EQ(FaceOf("line3Text"), "IPAGothic");

  QTest::mouseClick(Get<QPushButton>("copyUrlButton"), Qt::LeftButton);
  // size1 belongs to the first line, still 30, although the third line's tab is showing.
  EXPECT_TRUE(desktop.clipboard.find("&size1=30&") != std::string::npos) << desktop.clipboard;
  // The faked colour dialog answers with this colour, which goes to the line whose tab is open,
  // the third.
  dialogs.colorAnswer = kRed;
  QTest::mouseClick(Get<QPushButton>("textColorButton"), Qt::LeftButton);
  EXPECT_EQ(ColorOf("line3Text"), ToQColor(kRed));

  // The key filter refuses a letter in a numeric box, and the form answers with one beep.
  QTest::keyClicks(Get<QLineEdit>("windowYEdit"), "x");
  EXPECT_EQ(dialogs.beeps, 1);
}

// The OBS switch and the recognised language's list tell the form, which shows the CEA-608 line
// beside the switch; the folder buttons open the folder dialog and show the chosen folder.
TEST_F(QtWindow, TheObsSwitchTheLanguageAndTheFolderButtonsReachTheForm) {
  // The hint depends on both the switch and the language of the open line, which is Japanese (43)
  // at the start.
  auto* hint = Get<QLabel>("obsCaptionsHintLabel");
  EXPECT_FALSE(hint->isVisible());
  auto* obs = Get<QCheckBox>("obsCaptionsCheck");
  const QPoint box(6, obs->height() / 2);  // the box itself: the row is wider than its caption
  QTest::mouseClick(obs, Qt::LeftButton, {}, box);
  EXPECT_TRUE(hint->isVisible());
  EXPECT_TRUE(hint->text().startsWith(QString::fromUtf8("日本語は CEA-608"))) << hint->text().toStdString();
  // setCurrentIndex raises no activated, so the form does not hear of 21. The key then moves to 20
  // as the user's own choice.
  Get<QComboBox>("languageBox")->setCurrentIndex(21);  // Esperanto, the user then goes up to English
  QTest::keyClick(Get<QComboBox>("languageBox"), Qt::Key_Up);
  EXPECT_FALSE(hint->isVisible());
  QTest::keyClick(Get<QComboBox>("languageBox"), Qt::Key_Up);  // Dutch
  EXPECT_FALSE(hint->isVisible());
  // The hint stays hidden because the form was not told of this change; the key press after it
  // moves to 13, which the form does hear of.
  Get<QComboBox>("languageBox")->setCurrentIndex(14);  // Traditional Chinese, set by no user
  EXPECT_FALSE(hint->isVisible());
  QTest::keyClick(Get<QComboBox>("languageBox"), Qt::Key_Up);  // Simplified Chinese
  EXPECT_TRUE(hint->isVisible());
  // The space key turns the switch off, which hides the hint although the language still calls for
  // it.
  QTest::keyClick(obs, Qt::Key_Space);
  EXPECT_FALSE(hint->isVisible());

  const struct {
    const char* button;
    const char* box;
  } folders[] = {{"browseTranscriptFolderButton", "transcriptFolderEdit"},
                 {"browseObsFolderButton", "obsFolderEdit"}};
  for (const auto& f : folders) {
    // The answer carries the box's name, so a button wired to the other folder's box would show
    // the wrong path.
    dialogs.folderAnswer = std::string("/srv/") + f.box;
    QTest::mouseClick(Get<QPushButton>(f.button), Qt::LeftButton);
    EXPECT_EQ(Get<QLineEdit>(f.box)->text().toStdString(), *dialogs.folderAnswer);
  }
  // Each of the two clicks opened the folder dialog once.
  EXPECT_EQ(dialogs.folderOpenedIn.size(), 2u);
}

// Changes widgets from the program in the ways the form and Qt offer, then checks that the form's
// lines, the sample and the error list are as they were.
TEST_F(QtWindow, ProgramSetsRaiseNoEvents) {
  const CaptionSettings before = window.form().settings();
  const int samplesBefore = dialogs.errors.size();
  // Were this reported as a user's switch, the form would store the boxes' contents into the line
  // being left.
  Get<TabControl>("lineTabs")->setTabIndex(2);
  Get<QComboBox>("fontBox")->setCurrentIndex(1);
  Get<QLineEdit>("sizeEdit")->setText("55");
  // The values differ from those of the three lines (sizes 30, 24 and 18), so any that reached the
  // form would show up below.
  window.ShowLineFields({5, 2, "1", "2", "3"});
  // Goes through the settings table, so each text box, check box and choice it shows is set once.
  for (const SettingRow& row : SettingsTable()) {
    if (row.shown == Shown::TextBox) window.ShowText(row.control, "");
    if (row.shown == Shown::CheckBox) window.ShowCheck(row.control, true);
    if (row.shown == Shown::Choice) window.ShowChoice(row.control, 0);
  }
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(window.form().settings().lines[i].size, before.lines[i].size) << i;
    EXPECT_EQ(window.form().settings().lines[i].fontIndex, before.lines[i].fontIndex) << i;
  }
  // The font list now stands on another font, yet the sample was not redrawn with it.
  EXPECT_EQ(FaceOf("line1Text"), "Alpha");
  EXPECT_EQ(static_cast<int>(dialogs.errors.size()), samplesBefore);
}

TEST_F(QtWindow, AStyleBoxReachesTheLineWhenTheFocusLeavesItOnly) {
  // Focus changes reach the widgets only while their window is active, so the test waits for that
  // before moving the focus.
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  auto* size = Get<QLineEdit>("sizeEdit");
  size->setFocus();
  // With the old text selected, typing replaces it; otherwise the box would hold both the 30 and
  // the 44.
  size->selectAll();
  QTest::keyClicks(size, "44");
  QTest::keyClick(size, Qt::Key_Return);
  // Return leaves the focus in the box, so the line still has its old size.
  EXPECT_EQ(window.form().settings().lines[0].size, "30");

  Get("outlineWidthEdit")->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(window.form().settings().lines[0].size, "44");
  // An emptied box is stored as empty, not replaced by the earlier value. The mouse reason counts
  // as leaving just as the Tab reason does.
  Get<QLineEdit>("outlineWidthEdit")->clear();
  Get("weightEdit")->setFocus(Qt::MouseFocusReason);
  EXPECT_EQ(window.form().settings().lines[0].outlineWidth, "");
}

// The browser window's numbers are judged when the focus leaves their box: a height the browser
// cannot use shows the red hint under the boxes, a usable one takes it away. The page address
// line shows from the window's start, in the window's language.
TEST_F(QtWindow, TheNotesShowWhatTheFormSays) {
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  auto* hint = Get<QLabel>("windowNumbersHintLabel");
  EXPECT_FALSE(hint->isVisible());
  EXPECT_TRUE(Get<QLabel>("pageAddressLabel")->isVisible());
  EXPECT_TRUE(Get<QLabel>("pageAddressLabel")->text().startsWith(QString::fromUtf8("字幕ページ: ")));
  auto* height = Get<QLineEdit>("windowHeightEdit");
  // The bad height comes first, so the second round shows the hint being taken away and not merely
  // staying hidden.
  for (const auto& [typed, shown] : {std::pair{"5", true}, std::pair{"500", false}}) {
    height->setFocus();
    height->setText(typed);
    // The form judges the number when the focus leaves the height box, so it must move after the
    // text is set.
    Get("windowWidthEdit")->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(hint->isVisible(), shown) << typed;
  }
  window.ShowNote(ControlId::WindowNumbersHintLabel, "Height 5 is too small (50 or more)");
  EXPECT_TRUE(hint->isVisible());
  EXPECT_EQ(hint->text(), "Height 5 is too small (50 or more)");
  // The label was fitted to the new text; its earlier width would cut the longer sentence or leave
  // a gap.
  EXPECT_EQ(hint->width(), hint->sizeHint().width());
  EXPECT_EQ(hint->palette().color(QPalette::WindowText), QColor(Qt::red));
  window.ShowNote(ControlId::WindowNumbersHintLabel, "");
  EXPECT_FALSE(hint->isVisible());
}

TEST_F(QtWindow, FieldGroupsReachTheWidgetsAndComeBack) {
  // Every shared setting's control gives back what it was shown.
  int n = 0;
  for (const SettingRow& row : SettingsTable()) {
    // The number makes each row's text different, so two settings sharing one widget by mistake
    // could not both pass for the wrong reason.
    const std::string text = "/opt/chrome " + std::to_string(++n);
    if (row.shown == Shown::TextBox) {
      window.ShowText(row.control, text);
      EXPECT_EQ(window.ReadText(row.control), text) << text;
    }
    // Both states are set, so a box that happened to start in one of them is still tested.
    for (const bool checked : {true, false}) {
      if (row.shown != Shown::CheckBox) break;
      window.ShowCheck(row.control, checked);
      EXPECT_EQ(window.ReadCheck(row.control), checked) << text;
    }
    // Starts at -1, which means no item checked. The cast matters: compared with the unsigned
    // size, -1 would turn into a huge number and the loop would not run at all.
    for (int item = -1; row.shown == Shown::Choice && item < static_cast<int>(row.choices.size()); ++item) {
      window.ShowChoice(row.control, item);
      EXPECT_EQ(window.ReadChoice(row.control), item);
    }
  }
  // The key filter limits what is typed, not what the program sets.
  window.ShowText(ControlId::WindowWidthEdit, "12345");
  EXPECT_EQ(Get<QLineEdit>("windowWidthEdit")->text(), "12345") << "longer than typing allows, not cut";
  window.ShowCheck(ControlId::TranslateCheck, true);
  EXPECT_TRUE(Get<QCheckBox>("translateCheck")->isChecked());
  // An item past the group's last checks the last, one below -1 none.
  window.ShowChoice(ControlId::HorizontalAlignmentGroup, 7);
  window.ShowChoice(ControlId::VerticalAlignmentGroup, -5);
  EXPECT_EQ(window.ReadChoice(ControlId::HorizontalAlignmentGroup), 2);
  EXPECT_EQ(window.ReadChoice(ControlId::VerticalAlignmentGroup), -1);

  // Font 99 lies outside the list of five and comes back as -1. The full-width letter shows that
  // text beyond ASCII survives the way in and out, and that the window does not insist on numbers.
  window.ShowLineFields({20, 99, "ａ", "b", ""});
  const LineFields line = window.ReadLineFields();
  EXPECT_EQ(std::tie(line.language, line.fontIndex, line.size, line.weight, line.outlineWidth),
            std::make_tuple(20, -1, "ａ", "b", ""));
}

TEST_F(QtWindow, TheSampleShowsEachLineOverItsOutlineInTheTablesOrder) {
  SampleView sample;
  sample.background = 0x00FF00;
  sample.lines[0] = {"[ここに結果表示]", "IPAGothic", false, kRed, 0x000012};
  sample.lines[1] = {"[Translate Text]", "", true, 0x000021, 0x000022};
  sample.lines[2] = {"[Translate2 Text]", "", false, 0x000031, 0x000032};
  window.ShowSample(sample);
  EXPECT_EQ(Get("samplePanel")->palette().color(QPalette::Window), ToQColor(0x00FF00));
  // The outline copies must take the text's face, or they would not lie around its letters.
  for (const char* label : {"line1Text", "line1Outline1", "line1Outline4"}) EXPECT_EQ(FaceOf(label), "IPAGothic");
  EXPECT_EQ(ColorOf("line1Text"), ToQColor(kRed));
  EXPECT_EQ(ColorOf("line1Outline2"), ToQColor(0x000012));
  EXPECT_EQ(Get<QLabel>("line2Text")->font().families(), window.font().families());
  EXPECT_EQ(FaceOf("line3Text"), "Zeta Sans") << "an empty face keeps the one shown";

  // Three lines of one text and four copies make 15 labels. children() gives them in stacking
  // order, later ones on top, so the order checked here is also what keeps each text above its
  // outline.
  const QObjectList stack = Get("samplePanel")->children();
  ASSERT_EQ(stack.size(), 15);
  for (int i = 0; i < 15; ++i) {
    EXPECT_EQ(stack[i]->objectName(), SampleLabels()[i].objectName);
    EXPECT_EQ(static_cast<QWidget*>(stack[i])->pos(), QPoint(SampleLabels()[i].x, SampleLabels()[i].y));
  }
}

// A face wider than the one the panel was drawn for (here a bold serif on the
// longest line) is drawn narrower, so the whole text shows within the panel;
// a line that fits keeps its face's own width, and every copy follows its text.
TEST_F(QtWindow, EverySampleLineShowsWholeWithinThePanel) {
  SampleView sample;
  // IPAGothic must stay last: the check after the loop reads the font this round leaves behind.
  for (const char* face : {"DejaVu Serif", "IPAGothic"}) {
    sample.lines[0] = {"[ここに結果表示]", face, false, 0, 0};
    sample.lines[1] = {"[Translate Text]", face, false, 0, 0};
    sample.lines[2] = {"[Translate2 Text]", face, false, 0, 0};
    window.ShowSample(sample);
    auto* panel = Get<QFrame>("samplePanel");
    for (const char* line : {"line1", "line2", "line3"}) {
      auto* text = Get<QLabel>((std::string(line) + "Text").c_str());
      const QFontMetrics metrics(text->font());
      // The right end of the text is the label's x plus the width of the text in its font, so it
      // is checked against the panel's inner edge whatever size the label has.
      EXPECT_LE(text->x() + metrics.horizontalAdvance(text->text()), panel->contentsRect().right())
          << face << " " << line;
      // Comparing the whole font covers the narrowing too: a copy of another width would drift
      // away from the text.
      EXPECT_EQ(Get<QLabel>((std::string(line) + "Outline1").c_str())->font(), text->font()) << line;
    }
  }
  // AnyStretch is the value of a font on which no stretch was set, so the line was not narrowed.
  EXPECT_EQ(Get<QLabel>("line2Text")->font().stretch(), QFont::AnyStretch) << "IPAGothic fits as it is";
}

// The whole run offscreen on the installed fonts: creation, show, an action, close.
TEST(QtWindowRun, OpensOnTheSettingsFileAndWritesItAtClose) {
  TemporaryFolderForTests folder;
  const std::string path = folder.File("RVX.ini");
  // The file has no First key, so creating the form brings the first-run message.
  std::ofstream(path, std::ios::binary) << "[Form]\r\nTop=40\r\nLeft=30\r\n[Settings]\r\nFontSize1=31\r\n";
  FakeFormDialogs dialogs;
  FakeFormDesktop desktop;
  FakePlatformServices platform;
  SettingsWindow window(&dialogs, desktop, platform, ScreenFontList());
  // Starts as true, so the check below also fails if the message does not come at all.
  bool visibleDuringMessage = true;
  dialogs.onInformation = [&] { visibleDuringMessage = window.isVisible(); };
  // Create reads the file and must come before show(), so that the window opens at the stored
  // place with the stored values.
  window.form().Create({path, folder.path().string() + "/"});
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_EQ(dialogs.information.size(), 1u);
  EXPECT_FALSE(visibleDuringMessage) << "the first-run message comes before the window";
  // Left is the x and Top the y, so 30 comes first here although the file lists Top first.
  EXPECT_EQ(window.pos(), QPoint(30, 40));
  EXPECT_EQ(window.findChild<QLineEdit*>("sizeEdit")->text(), "31");
  QTest::mouseClick(window.findChild<QPushButton*>("copyUrlButton"), Qt::LeftButton);
  EXPECT_NE(desktop.clipboard.find("&size1=31&"), std::string::npos) << desktop.clipboard;
  // close() returns true only when the close event was accepted, that is, when the form agreed to
  // close.
  ASSERT_TRUE(window.close());
  const std::string saved = ReadBytes(path);
  // The window was not moved, so its position is written back with the same numbers.
  EXPECT_TRUE(saved.starts_with("[Form]\r\nTop=40\r\nLeft=30\r\n")) << saved;
  // Saving marks the first run as done.
  EXPECT_NE(saved.find("First=1\r\n"), std::string::npos);
  EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors.front();
}

// Values the user never touches go back as they came: longer than a line
// edit's own limit (32,767 characters), or holding a NUL.
TEST(QtWindowRun, UntouchedLongValuesAndNulsAreSavedAsLoaded) {
  // The length is given because a plain C string would end at the NUL: 4 characters, the NUL and 4
  // more make 9.
  const std::string withNul("AKfy\0Test", 9);
  // 32,768 is one character past the line edit's default limit; the others are far beyond it.
  for (const std::size_t length : {32768u, 40000u, 1000000u}) {
    SCOPED_TRACE(length);
    TemporaryFolderForTests folder;
    const std::string path = folder.File("RVX.ini");
    // The part before the filler is 28 characters long, so the whole value has exactly the wanted
    // length.
    const std::string url = "https://captions.example/?q=" + std::string(length - 28, 'x');
    // First=1 keeps the first-run message away. The line ends are written out because the file is
    // opened in binary mode.
    std::ofstream(path, std::ios::binary) << "[Settings]\r\nFirst=1\r\nCompleteURL=" << url << "\r\nGASKey="
                                          << withNul << "\r\nGoogleChrome=" << url << "\r\n";
    FakeFormDialogs dialogs;
    FakeFormDesktop desktop;
    FakePlatformServices platform;
    SettingsWindow window(&dialogs, desktop, platform, {"Alpha"});
    window.form().Create({path, folder.path().string() + "/"});
    window.show();
    ASSERT_TRUE(window.close());
    // Read as bytes in one piece, so the NUL and the line ends reach the comparison unchanged.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream saved;
    saved << in.rdbuf();
    // Searching for the line together with its line end makes a value that was cut or lengthened
    // fail.
    for (const std::string& line : {"CompleteURL=" + url, "GASKey=" + withNul, "GoogleChrome=" + url}) {
      std::size_t count = 0;
      for (std::size_t at = saved.str().find(line + "\r\n"); at != std::string::npos;
           at = saved.str().find(line + "\r\n", at + 1))
        ++count;
      // Each line has to stand in the saved file exactly twice. Only its first 40 characters are
      // printed on failure, since a value can be a million long.
      EXPECT_EQ(count, 2u) << line.substr(0, 40);
    }
    EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors.front();
  }
}

// The status line follows the keeper's status file while the window is open.
TEST(QtWindowRun, TheKeepersStatusLineFollowsItsFile) {
  TemporaryFolderForTests folder;
  FakeFormDialogs dialogs;
  FakeFormDesktop desktop;
  FakePlatformServices platform;
  // Made in English because the status text compared below is the English one.
  SettingsWindow window(&dialogs, desktop, platform, ScreenFontList(), UiLanguage::English);
  window.form().Create({folder.File("RVX.ini"), folder.path().string() + "/"});
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  auto* line = window.findChild<QLabel*>("keeperStatusLabel");
  ASSERT_NE(line, nullptr);
  // Longer than the timer's one second, so at least one tick has run and left the line empty.
  QTest::qWait(1200);
  EXPECT_EQ(line->text(), "") << "no keeper ran";
  // A keeper holds the data folder's lock while it runs: the status is believed only then.
  ASSERT_TRUE(TakeKeeperLock(folder.File("RVX-captions.lock")));
  // Written after the window opened, so the text can come only from a later tick. The empty
  // problem adds nothing to the line.
  std::ofstream(folder.File("RVX-captions.status"), std::ios::binary)
      << "state=running\nrestarts=3\nlast-stop-time=15:02\nlast-stop-reason=network\nproblem=\n";
  // Allows about three ticks, as the file may be written just after one.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return line->text() == "Captions: running · restarted 3 times · last stop 15:02 network"; },
      3000))
      << line->text().toStdString();
  EXPECT_GT(line->width(), 200) << "the label takes the size of its text";
}

// A window keeps the language it was constructed with, so each case makes its own.
TEST(QtWindowLanguage, TheWindowSpeaksTheLanguageItWasMadeIn) {
  const struct {
    UiLanguage language;
    const char* title;
    const char* urlCaption;
    const char* showButton;
    const char* browserPathCaption;  // Linux has no chrome.exe
    const char* firstLanguage;
    const char* lastLanguage;
  } cases[] = {
      {UiLanguage::Japanese, "ピコルカ設定ツール", "ピコルカのURL", "実際に表示", "Google Chromeの場所", "アフリカーンス語", "ズールー語"},
      {UiLanguage::English, "RVX Settings", "Caption page URL", "Show", "Google Chrome location", "Afrikaans", "Zulu"},
  };
  for (const auto& c : cases) {
    FakeFormDialogs dialogs;
    FakeFormDesktop desktop;
    FakePlatformServices platform;
    SettingsWindow window(&dialogs, desktop, platform, {"Alpha"}, c.language);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8(c.title));
    EXPECT_EQ(window.findChild<QLabel*>("completeUrlLabel")->text(), QString::fromUtf8(c.urlCaption));
    EXPECT_EQ(window.findChild<QPushButton*>("showCaptionsButton")->text(), QString::fromUtf8(c.showButton));
    EXPECT_EQ(window.findChild<QLabel*>("browserPathLabel")->text(), QString::fromUtf8(c.browserPathCaption));
    auto* languages = window.findChild<QComboBox*>("languageBox");
    ASSERT_EQ(languages->count(), 109);
    EXPECT_EQ(languages->itemText(0), QString::fromUtf8(c.firstLanguage));
    // The last of the 109 entries, counted from 0.
    EXPECT_EQ(languages->itemText(108), QString::fromUtf8(c.lastLanguage));
    // The settings store the index, so the list must keep the same order in each language: 43 is
    // Japanese in both.
    EXPECT_EQ(languages->currentIndex(), 43) << "the same stored index in every language";
  }
}

// The English names are written into the table. Where Qt knows the language
// of a code they are Qt's name, but for eleven that keep the caption page's
// wording (the same language, named as the page's users know it; "hmn" Qt
// does not know).
TEST(QtWindowLanguage, TheEnglishLanguageNamesAreQtsWhereQtKnowsTheCode) {
  const std::map<std::string, std::string> pagesWording = {
      {"bn", "Bengali"},                   // Qt: Bangla
      {"zh-CN", "Chinese (Simplified)"},   // Qt: Chinese, for both scripts
      {"zh-TW", "Chinese (Traditional)"},  //
      {"fy", "Frisian"},                   // Qt: Western Frisian
      {"ht", "Haitian Creole"},            // Qt: Haitian
      {"my", "Myanmar (Burmese)"},         // Qt: Burmese
      {"ny", "Nyanja (Chichewa)"},         // Qt: Nyanja
      {"no", "Norwegian"},                 // Qt: Norwegian Bokmal
      {"gd", "Scots Gaelic"},              // Qt: Gaelic
      {"st", "Sesotho"},                   // Qt: Southern Sotho
      {"tl", "Tagalog (Filipino)"},        // Qt: Filipino
  };
  int known = 0;
  for (const Language& row : LanguageTable) {
    // Only the part before the hyphen is looked up: "zh-CN" and "zh-TW" both become "zh", so Qt
    // gives them one name and the map has to tell them apart.
    const QLocale::Language language = QLocale::codeToLanguage(QString::fromLatin1(row.code).section('-', 0, 0));
    if (language == QLocale::AnyLanguage) continue;
    ++known;
    const std::string qtName = QLocale::languageToString(language).toStdString();
    if (qtName == row.englishName) continue;
    const auto wording = pagesWording.find(row.code);
    // A name that differs from Qt's passes only if the map lists that code with exactly the
    // table's wording.
    EXPECT_TRUE(wording != pagesWording.end() && wording->second == row.englishName)
        << row.code << ": table " << row.englishName << ", Qt " << qtName;
  }
  // Codes Qt does not know are skipped above, so without this floor the test would pass even if
  // none were recognised.
  EXPECT_GE(known, 100);
}

// Calls the view directly, without a browser path, to check the label alone: hidden at the start,
// shown with a text, hidden again by an empty one.
TEST(QtWindowLanguage, TheChromiumHintShowsOnlyWhenTheFormSaysSo) {
  FakeFormDialogs dialogs;
  FakeFormDesktop desktop;
  FakePlatformServices platform;
  SettingsWindow window(&dialogs, desktop, platform, {"Alpha"});
  window.show();
  QWidget* hint = window.findChild<QLabel*>("chromiumHintLabel");
  EXPECT_FALSE(hint->isVisible());
  window.ShowBrowserHint("Speech recognition needs Google Chrome, not Chromium");
  EXPECT_TRUE(hint->isVisible());
  EXPECT_EQ(hint->palette().color(QPalette::WindowText), QColor(Qt::red));
  window.ShowBrowserHint("");
  EXPECT_FALSE(hint->isVisible());
}

// A notice stands in the button's caption for its time; a second one restarts the time, and the
// caption in the window's language comes back once after it.
TEST(QtWindowLanguage, AButtonNoticeGivesWayToTheCaptionAfterItsTime) {
  FakeFormDialogs dialogs;
  FakeFormDesktop desktop;
  FakePlatformServices platform;
  SettingsWindow window(&dialogs, desktop, platform, {"Alpha"}, UiLanguage::English);
  window.show();
  auto* copy = window.findChild<QPushButton*>("copyUrlButton");
  window.ShowButtonNotice(ControlId::CopyUrlButton, "Copied", 60000);
  EXPECT_EQ(copy->text(), "Copied");
  // The first notice would last a minute. The caption can return within the 10 seconds allowed
  // below only if the second notice restarted the timer with its own 1 millisecond.
  window.ShowButtonNotice(ControlId::CopyUrlButton, "Copied again", 1);
  EXPECT_EQ(copy->text(), "Copied again");
  EXPECT_TRUE(QTest::qWaitFor([&] { return copy->text() == "Copy URL"; }, 10000));
}

// The microphone box: read after the window's first paint, not before, read again at each opening,
// and the user's pick reaches the form.
TEST(QtWindowMicrophones, ListedAfterThePaintAndAtEachOpeningAndPickedByTheUser) {
  FakeFormDialogs dialogs;
  FakeFormDesktop desktop;
  FakePlatformServices platform;
  std::vector<Microphone> devices{{"builtin", "Built-in"}};
  int lists = 0;
  // The callback counts its calls and reads devices by reference, so a microphone added later is
  // found at the next listing.
  SettingsWindow window(&dialogs, desktop, platform, {"Alpha"}, UiLanguage::English, [&] {
    ++lists;
    return devices;
  });
  auto* box = window.findChild<QComboBox*>("microphoneBox");
  const auto entries = [box] {
    QStringList texts;
    for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
    return texts.join('|').toStdString();
  };
  // These two entries are there from construction, before any device is asked for.
  EXPECT_EQ(entries(), "Leave it to the browser|System default");
  window.show();
  // show() returns before the queued listing can run; that needs the event loop, which the wait
  // below starts.
  EXPECT_EQ(lists, 0) << "listed before the window was painted";
  ASSERT_TRUE(QTest::qWaitFor([&] { return lists > 0; }, 10000));
  // One listing, however many paints came meanwhile.
  EXPECT_EQ(lists, 1);
  EXPECT_EQ(entries(), "Leave it to the browser|System default|Built-in");
  EXPECT_EQ(box->currentIndex(), 0);

  devices.push_back({"usb_mic", "USB マイク"});
  // Opening the list asks for the devices again, so the one just added appears without a new
  // window.
  box->showPopup();
  EXPECT_EQ(lists, 2);
  EXPECT_EQ(entries(), "Leave it to the browser|System default|Built-in|USB マイク");
  box->hidePopup();
  box->setFocus();
  // End moves to the last entry, index 3: the two fixed entries come first, so it is the second
  // device. The key counts as the user's choice.
  QTest::keyClick(box, Qt::Key_End);
  // The form keeps the name beside the device's id.
  EXPECT_EQ(window.form().settings().microphone, "usb_mic");
  EXPECT_EQ(window.form().settings().microphoneName, "USB マイク");
}

}  // namespace
}  // namespace rvx
