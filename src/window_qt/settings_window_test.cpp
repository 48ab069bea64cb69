#include "window/main2.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <tuple>

#include "window/color_convert.h"
#include "window/fake_window_dialogs.h"
#include "window/radio_group.h"
#include "window/tab_control.h"

namespace rvx {
namespace {

constexpr Color kRed = 0x0000FF;
constexpr Color kBlue = 0xFF0000;

auto Fields(const LineStyle& line) {
  return std::tie(line.language, line.fontIndex, line.fontName, line.size, line.weight,
                  line.outlineWidth, line.textColor, line.outlineColor);
}

// The window with a known font list: Alpha, Beta+Sans, Default, IPAGothic,
// Zeta Sans. Each line has values of its own before the window shows.
class SettingWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    CaptionSettings& settings = form.settings();
    settings.lines[0] = {43, 0, "Alpha", "30", "700", "3", 0x000011, 0x000012};
    settings.lines[1] = {20, 3, "IPAGothic", "24", "800", "4", 0x000021, 0x000022};
    settings.lines[2] = {14, 4, "Zeta Sans", "18", "400", "1", 0x000031, 0x000032};
    settings.cl1 = 0x00FF00;
    form.show();
  }

  template <typename Widget = QWidget>
  Widget* Get(const char* name) {
    auto* widget = form.findChild<Widget*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }

  void ClickTab(int index) {
    QTabBar* bar = Get<TabControl>("tab1")->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    ASSERT_EQ(bar->currentIndex(), index);
  }

  void Click(const char* button) { QTest::mouseClick(Get<QPushButton>(button), Qt::LeftButton); }

  void Type(const char* box, const char* text) {
    auto* edit = Get<QLineEdit>(box);
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }

  QStringList LineControls() {
    return {QString::number(Get<QComboBox>("fobox")->currentIndex()),
            QString::number(Get<QComboBox>("ComboBox1")->currentIndex()), Get<QLineEdit>("Edit2")->text(),
            Get<QLineEdit>("Edit3")->text(), Get<QLineEdit>("Edit4")->text()};
  }

  QColor ColorOf(const char* label) { return Get<QLabel>(label)->palette().color(QPalette::WindowText); }
  QString FaceOf(const char* label) { return Get<QLabel>(label)->font().family(); }
  QColor Background() { return Get("mihon")->palette().color(QPalette::Window); }

  FakeWindowDialogs dialogs;
  TRVXSetting form{&dialogs, {"Zeta Sans", "Alpha", "Beta+Sans", "IPAGothic", "@Vert"}};
};

TEST_F(SettingWindow, OpensOnLineOneWithItsCaptionsAndDefaults) {
  EXPECT_EQ(form.windowTitle(), QString::fromUtf8("ピコルカ設定ツール"));
  EXPECT_EQ(form.size(), QSize(579, 421));
  EXPECT_EQ(form.minimumSize(), form.maximumSize());
  EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_EQ(form.fontList(), QStringList({"Alpha", "Beta+Sans", "Default", "IPAGothic", "Zeta Sans"}));

  EXPECT_EQ(Get<TabControl>("tab1")->tabIndex(), 0);
  EXPECT_EQ(LineControls(), QStringList({"0", "43", "30", "700", "3"}));
  EXPECT_EQ(Get<QComboBox>("ComboBox1")->count(), 109);
  EXPECT_EQ(Get<QComboBox>("ComboBox1")->currentText(), QString::fromUtf8("日本語"));
  EXPECT_EQ(Get<QLineEdit>("LabeledEdit2")->text(), "750");
  EXPECT_EQ(Get<RadioGroup>("RadioGroup1")->itemIndex(), -1);
  EXPECT_EQ(Get<RadioGroup>("RadioGroup2")->itemIndex(), -1);
  EXPECT_EQ(Get<QLabel>("Label13")->buddy(), Get("Edit2"));
  EXPECT_EQ(Get<QLabel>("LabeledEdit3Label")->buddy(), Get("LabeledEdit3"));
  EXPECT_EQ(Get<QLabel>("LabeledEdit3Label")->text(), QString::fromUtf8("ピコルカのURL"));
}

TEST_F(SettingWindow, TabKeyVisitsTheControlsInTheFormsOrder) {
  QStringList order;
  QWidget* first = Get("Edit1");
  for (QWidget* widget = first; order.size() < 100; widget = widget->nextInFocusChain()) {
    if (widget->isVisible() && (widget->focusPolicy() & Qt::TabFocus))
      order << (qobject_cast<QRadioButton*>(widget) ? qobject_cast<QRadioButton*>(widget)->text()
                                                      : widget->objectName());
    if (widget->nextInFocusChain() == first) break;
  }
  EXPECT_EQ(order.join(' '),
            QString::fromUtf8("Edit1 Button2 Edit5 Button3 Button6 Button4 Button1 LabeledEdit1 LabeledEdit2 "
                              "tabs Button5 ComboBox1 Edit2 Edit3 Edit4 fobox CheckBox2 Button7 Button8 "
                              "Button9 CheckBox1 CheckBox3 Edit6 Edit7 Edit8 Edit9 左 中央 右 下 上 CheckBox4 "
                              "CheckBox5 LabeledEdit3 CheckBox6"));
}

TEST_F(SettingWindow, TabChangeStoresTheOldLineAndLoadsTheNewOne) {
  const QStringList line1 = LineControls();
  ClickTab(1);
  EXPECT_EQ(LineControls(), QStringList({"3", "20", "24", "800", "4"}));
  Type("Edit2", "36");
  Get<QComboBox>("ComboBox1")->setCurrentIndex(5);
  ClickTab(2);
  EXPECT_EQ(form.settings().lines[1].size, "36");
  EXPECT_EQ(form.settings().lines[1].language, 5);
  EXPECT_EQ(LineControls(), QStringList({"4", "14", "18", "400", "1"}));
  ClickTab(1);
  EXPECT_EQ(LineControls(), QStringList({"3", "5", "36", "800", "4"}));

  // The keyboard switches lines as the mouse does.
  QTest::keyClick(Get<TabControl>("tab1")->tabBar(), Qt::Key_Left);
  EXPECT_EQ(LineControls(), line1);
  EXPECT_EQ(form.settings().lines[0].fontName, "Alpha");
}

TEST_F(SettingWindow, LineIndexOutsideItsListShowsNoSelectionAndIsStoredAsMinusOne) {
  form.settings().lines[1].fontIndex = 99;
  form.settings().lines[1].language = 109;
  ClickTab(1);
  EXPECT_EQ(Get<QComboBox>("fobox")->currentIndex(), -1);
  EXPECT_EQ(Get<QComboBox>("ComboBox1")->currentIndex(), -1);
  EXPECT_EQ(form.settings().lines[1].fontIndex, 99);
  ClickTab(0);
  EXPECT_EQ(form.settings().lines[1].fontIndex, -1);
  EXPECT_EQ(form.settings().lines[1].language, -1);
  EXPECT_EQ(form.settings().lines[1].fontName, "IPAGothic");
}

TEST_F(SettingWindow, ProgramSetsRaiseNoEvents) {
  const CaptionSettings before = form.settings();
  Get<TabControl>("tab1")->setTabIndex(2);
  Get<QComboBox>("fobox")->setCurrentIndex(1);
  Get<QLineEdit>("Edit2")->setText("55");
  form.LoadLine(2);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Fields(form.settings().lines[i]), Fields(before.lines[i])) << i;
  EXPECT_EQ(LineControls(), QStringList({"3", "20", "24", "800", "4"}));
  EXPECT_EQ(FaceOf("jp"), "Alpha");
}

TEST_F(SettingWindow, StyleBoxReachesTheLineWhenTheFocusLeavesItOnly) {
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  auto* size = Get<QLineEdit>("Edit2");
  size->setFocus();
  Type("Edit2", "44");
  QTest::keyClick(size, Qt::Key_Return);
  EXPECT_EQ(form.settings().lines[0].size, "30");

  Get("Edit4")->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(form.settings().lines[0].size, "44");
  Get<QLineEdit>("Edit4")->clear();
  Get("Edit3")->setFocus(Qt::MouseFocusReason);
  EXPECT_EQ(form.settings().lines[0].outlineWidth, "");
}

TEST_F(SettingWindow, PickingAFontSetsTheShownLinesFontAndSample) {
  ClickTab(2);
  QTest::keyClick(Get<QComboBox>("fobox"), Qt::Key_Up);  // from Zeta Sans to IPAGothic
  QTest::keyClick(Get<QComboBox>("fobox"), Qt::Key_Up);  // to Default
  QTest::keyClick(Get<QComboBox>("fobox"), Qt::Key_Up);  // to Beta+Sans
  EXPECT_EQ(form.settings().lines[2].fontIndex, 1);
  EXPECT_EQ(form.settings().lines[2].fontName, "Beta%20Sans");
  for (const char* label : {"tr", "ttp", "ttm", "tlp", "tlm"}) EXPECT_EQ(FaceOf(label), "Beta+Sans") << label;
  EXPECT_EQ(FaceOf("en"), "IPAGothic");
  EXPECT_EQ(form.settings().lines[1].fontName, "IPAGothic");
}

TEST_F(SettingWindow, SampleShowsEachLinesColoursAndFaces) {
  EXPECT_EQ(Background(), ToQColor(0x00FF00));
  const struct { const char* labels[5]; int line; QString face; } lines[] = {
      {{"jp", "jtp", "jtm", "jlp", "jlm"}, 0, "Alpha"},
      {{"en", "etp", "etm", "elp", "elm"}, 1, "IPAGothic"},
      {{"tr", "ttp", "ttm", "tlp", "tlm"}, 2, "Zeta Sans"},
  };
  for (const auto& line : lines) {
    const LineStyle& style = form.settings().lines[line.line];
    EXPECT_EQ(ColorOf(line.labels[0]), ToQColor(style.textColor)) << line.labels[0];
    for (const char* label : line.labels) EXPECT_EQ(FaceOf(label), line.face) << label;
    for (int copy = 1; copy < 5; ++copy)
      EXPECT_EQ(ColorOf(line.labels[copy]), ToQColor(style.outlineColor)) << line.labels[copy];
  }

  // An index the list lacks keeps the face and still changes the colour.
  form.settings().lines[2].fontIndex = 5;
  form.settings().lines[2].textColor = kRed;
  Click("Button4");
  EXPECT_EQ(FaceOf("tr"), "Zeta Sans");
  EXPECT_EQ(ColorOf("tr"), ToQColor(kRed));

  // "Default" names no family; the sample shows it in the window's face.
  form.settings().lines[2].fontIndex = 2;
  Click("Button4");
  EXPECT_EQ(Get<QLabel>("tr")->font().families(), form.font().families());
}

TEST_F(SettingWindow, SampleLabelsAreStackedBackToFrontAtTheirPlaces) {
  const struct { const char* name; int x, y; } order[] = {
      {"jtp", 12, 21}, {"etp", 16, 55}, {"jlp", 13, 20}, {"jlm", 11, 20}, {"jtm", 12, 19},
      {"etm", 16, 53}, {"elp", 17, 54}, {"elm", 15, 54}, {"jp", 12, 20},  {"en", 16, 54},
      {"ttp", 13, 89}, {"ttm", 12, 87}, {"tlp", 13, 87}, {"tlm", 11, 89}, {"tr", 12, 88},
  };
  const QObjectList stack = Get("mihon")->children();
  ASSERT_EQ(stack.size(), 15);
  for (int i = 0; i < 15; ++i) {
    EXPECT_EQ(stack[i]->objectName(), order[i].name);
    EXPECT_EQ(static_cast<QWidget*>(stack[i])->pos(), QPoint(order[i].x, order[i].y)) << order[i].name;
  }
}

TEST_F(SettingWindow, ColourButtonsSetTheirFieldOnOkOnlyAndRepaintEitherWay) {
  const struct { const char* button; Color LineStyle::*field; } buttons[] = {
      {"Button7", nullptr}, {"Button8", &LineStyle::textColor}, {"Button9", &LineStyle::outlineColor}};
  ClickTab(1);
  for (const auto& b : buttons) {
    Color& field = b.field ? form.settings().lines[1].*b.field : form.settings().cl1;
    const Color before = field;

    dialogs.colorAnswer.reset();
    field = kBlue;  // not yet painted; the cancelled dialog repaints it
    Click(b.button);
    EXPECT_EQ(field, kBlue) << b.button;
    EXPECT_EQ(b.field ? ColorOf(b.field == &LineStyle::textColor ? "en" : "etp") : Background(),
              ToQColor(kBlue))
        << b.button;

    dialogs.colorAnswer = kRed;
    Click(b.button);
    EXPECT_EQ(field, kRed) << b.button;
    EXPECT_EQ(b.field ? ColorOf(b.field == &LineStyle::textColor ? "en" : "elm") : Background(),
              ToQColor(kRed))
        << b.button;
    field = before;
  }
  EXPECT_EQ(ColorOf("jp"), ToQColor(0x000011));
  EXPECT_EQ(ColorOf("tr"), ToQColor(0x000031));
}

TEST_F(SettingWindow, ColourDialogKeepsItsColourFromUseToUse) {
  dialogs.colorAnswer.reset();
  Click("Button7");
  EXPECT_EQ(dialogs.colorOpenedWith.back(), 0);  // black at first
  ClickTab(2);
  Click("Button9");
  EXPECT_EQ(dialogs.colorOpenedWith.back(), 0x000032);
  Click("Button7");
  EXPECT_EQ(dialogs.colorOpenedWith.back(), 0x000032);
  EXPECT_EQ(form.settings().cl1, 0x00FF00);

  dialogs.colorAnswer = kRed;
  Click("Button8");
  EXPECT_EQ(dialogs.colorOpenedWith.back(), 0x000031);
  EXPECT_EQ(form.settings().lines[2].textColor, kRed);
  EXPECT_EQ(ColorOf("tr"), ToQColor(kRed));
  EXPECT_EQ(ColorOf("en"), ToQColor(0x000021));
  dialogs.colorAnswer.reset();
  Click("Button7");
  EXPECT_EQ(dialogs.colorOpenedWith.back(), kRed);
}

TEST_F(SettingWindow, FontDialogSelectsAnExactMatchAndTakesItIntoTheLine) {
  ClickTab(1);
  dialogs.fontAnswer = FontChoice{"Beta+Sans", 36};
  Click("Button5");
  ASSERT_EQ(dialogs.fontOpenedWith.size(), 1u);
  EXPECT_EQ(dialogs.fontOpenedWith[0].face, "IPAGothic");
  EXPECT_EQ(dialogs.fontOpenedWith[0].pointSize, 24);
  EXPECT_EQ(Get<QComboBox>("fobox")->currentIndex(), 1);
  EXPECT_EQ(Get<QLineEdit>("Edit2")->text(), "36");
  const LineStyle& line = form.settings().lines[1];
  EXPECT_EQ(std::tie(line.fontIndex, line.fontName, line.size), std::make_tuple(1, "Beta%20Sans", "36"));
  EXPECT_EQ(FaceOf("en"), "Beta+Sans");
  EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(SettingWindow, FontDialogWithoutAnExactMatchOrCancelledChangesNothing) {
  const struct { std::optional<FontChoice> answer; } cases[] = {
      {FontChoice{"@Vert", 30}}, {FontChoice{"ipagothic", 30}}, {FontChoice{"Missing", 30}}, {std::nullopt}};
  for (const auto& c : cases) {
    dialogs.fontAnswer = c.answer;
    form.settings().lines[0].textColor = kRed;  // shows whether the sample was repainted
    Click("Button5");
    EXPECT_EQ(LineControls(), QStringList({"0", "43", "30", "700", "3"}));
    EXPECT_EQ(Fields(form.settings().lines[0]),
              std::make_tuple(43, 0, "Alpha", "30", "700", "3", kRed, 0x000012));
    EXPECT_EQ(ColorOf("jp"), ToQColor(kRed));
    form.settings().lines[0].textColor = 0x000011;
    Click("Button4");
  }
}

TEST_F(SettingWindow, FontDialogKeepsItsFaceWhenTheListShowsNone) {
  dialogs.fontAnswer.reset();
  form.settings().lines[2].fontIndex = 40;
  ClickTab(2);
  Click("Button5");
  EXPECT_EQ(dialogs.fontOpenedWith.back().face, "Tahoma");
  ClickTab(0);
  dialogs.fontAnswer = FontChoice{"IPAGothic", 12};
  Click("Button5");
  ClickTab(2);
  dialogs.fontAnswer.reset();
  Click("Button5");
  EXPECT_EQ(dialogs.fontOpenedWith.back().face, "IPAGothic");
}

TEST_F(SettingWindow, FontDialogRefusesASizeThatIsNoInteger) {
  for (const char* size : {"12.5", "", ".", "abc"}) {
    dialogs.errors.clear();
    form.settings().lines[0].textColor = kRed;
    Get<QLineEdit>("Edit2")->setText(size);
    Click("Button5");
    ASSERT_EQ(dialogs.errors.size(), 1) << size;
    EXPECT_TRUE(dialogs.errors[0].contains(QString("'%1'").arg(size))) << dialogs.errors[0].toStdString();
    EXPECT_TRUE(dialogs.fontOpenedWith.empty());
    EXPECT_EQ(ColorOf("jp"), ToQColor(0x000011)) << "nothing else happens";
    EXPECT_EQ(form.settings().lines[0].size, "30");
  }
  EXPECT_TRUE(form.isVisible());
}

TEST_F(SettingWindow, SettingsHeldByControlsGoBothWays) {
  CaptionSettings& s = form.settings();
  s.GoogleChrome = "/opt/chrome/chrome";
  s.GASKey = "AKfy";
  s.ChromeWidth = "12345";  // longer than the box takes by typing
  s.ChromeHeight = "abc";
  s.ChromeTop = "-20";
  s.ChromeLeft = "30";
  s.WordPos = 7;
  s.WordTop = -5;
  s.Translate = s.Translate2 = s.NGWORD = true;
  s.UseAppMode = s.Bouyomi = s.UseURL = false;
  s.CompleteURL = "https://captions.example/?a=1";
  s.RemoveWord = "3000";
  s.DelimiteWord = "";
  form.ShowControlSettings();
  const QStringList edits{"Edit1", "Edit5", "Edit6", "Edit7", "Edit8", "Edit9", "LabeledEdit3",
                          "LabeledEdit1", "LabeledEdit2"};
  QStringList shown;
  for (const QString& name : edits) shown << Get<QLineEdit>(name.toUtf8())->text();
  EXPECT_EQ(shown, QStringList({"/opt/chrome/chrome", "AKfy", "12345", "abc", "-20", "30",
                                "https://captions.example/?a=1", "3000", ""}));
  EXPECT_EQ(Get<RadioGroup>("RadioGroup1")->itemIndex(), 2);
  EXPECT_EQ(Get<RadioGroup>("RadioGroup2")->itemIndex(), -1);
  QString checks;
  for (const char* box : {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5", "CheckBox6"})
    checks += Get<QCheckBox>(box)->isChecked() ? '1' : '0';
  EXPECT_EQ(checks, "101010");

  Get<QLineEdit>("Edit8")->setText("5");
  Get<QLineEdit>("LabeledEdit2")->setText("750");
  Get<QCheckBox>("CheckBox6")->setChecked(true);
  Get<QCheckBox>("CheckBox1")->setChecked(false);
  Get<RadioGroup>("RadioGroup2")->setItemIndex(1);
  const CaptionSettings before = s;
  form.TakeControlSettings();
  EXPECT_EQ(std::tie(s.GoogleChrome, s.GASKey, s.ChromeWidth, s.ChromeHeight, s.ChromeTop, s.ChromeLeft,
                     s.CompleteURL, s.RemoveWord, s.DelimiteWord),
            std::make_tuple("/opt/chrome/chrome", "AKfy", "12345", "abc", "5", "30",
                            "https://captions.example/?a=1", "3000", "750"));
  EXPECT_EQ(std::tie(s.WordPos, s.WordTop), std::make_tuple(2, 1));
  EXPECT_EQ(std::tie(s.Translate, s.UseAppMode, s.Translate2, s.Bouyomi, s.NGWORD, s.UseURL),
            std::make_tuple(false, false, true, false, true, true));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Fields(s.lines[i]), Fields(before.lines[i])) << i;
}

TEST_F(SettingWindow, ClosingStoresTheShownLine) {
  ClickTab(2);
  Type("Edit3", "500");
  form.close();
  EXPECT_EQ(form.settings().lines[2].weight, "500");
}

}  // namespace
}  // namespace rvx
