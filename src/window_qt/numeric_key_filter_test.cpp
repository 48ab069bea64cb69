/*
 * Sends synthetic key events to the edit boxes of a real settings window built on fake dialogs,
 * desktop and platform, then checks the text left in the box and the number of beeps the fake
 * dialogs counted. Together the tests separate three outcomes: a refused character beeps, a
 * character beyond the length limit is dropped silently, and keys that type nothing, pastes and
 * program text pass through.
 */
#include "window_qt/numeric_key_filter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include "testing/fake_form.h"
#include "window_qt/settings_window.h"

namespace rvx {
namespace {

class NumericBoxes : public ::testing::Test {
 protected:
  // ASSERT_NE cannot be used in a function that returns a value, so a misspelt name is reported
  // here before the test uses the pointer.
  QLineEdit* Box(const char* name) {
    auto* edit = form.findChild<QLineEdit*>(name);
    EXPECT_NE(edit, nullptr) << name;
    return edit;
  }

  // The window is built from these three, so they are declared before it and destroyed after it.
  FakeFormDialogs dialogs;
  FakeFormDesktop desktop;
  FakePlatformServices platform;
  SettingsWindow form{&dialogs, desktop, platform, {"Alpha"}};
};

// Keys as X11 delivers them: the text a key types travels with the key event.
TEST_F(NumericBoxes, PassOnlyTheirCharactersAndBeepOncePerRefusal) {
  const struct {
    const char* box;
    const char* before;
    Qt::Key key;
    const char* text;
    Qt::KeyboardModifiers modifiers;
    // An unchanged text has two meanings, told apart by the beeps: "a" on "20" is refused with one
    // beep, while "4" on "201" meets the limit of 3 and gives none. Backspace still works in a
    // full box.
    const char* after;
    int beeps;
  } cases[] = {
      {"sizeEdit", "20", Qt::Key_A, "a", {}, "20", 1},
      {"sizeEdit", "20", Qt::Key_Space, " ", {}, "20", 1},
      {"sizeEdit", "2", Qt::Key_unknown, "１", {}, "2", 1},
      {"sizeEdit", "20", Qt::Key_1, "1", {}, "201", 0},
      {"sizeEdit", "201", Qt::Key_4, "4", {}, "201", 0},
      {"sizeEdit", "201", Qt::Key_Backspace, "\b", {}, "20", 0},
      {"sizeEdit", "20", Qt::Key_Period, ".", {}, "20.", 0},
      {"sizeEdit", "20", Qt::Key_Return, "\r", {}, "20", 1},
      {"sizeEdit", "20", Qt::Key_Escape, "\x1b", {}, "20", 1},
      {"sizeEdit", "20", Qt::Key_V, "\x16", Qt::ControlModifier, "20", 1},
      {"sizeEdit", "20", Qt::Key_Left, "", {}, "20", 0},
      {"weightEdit", "9", Qt::Key_Period, ".", {}, "9.", 0},
      {"weightEdit", "900", Qt::Key_Backspace, "\b", {}, "90", 0},
      {"weightEdit", "900", Qt::Key_0, "0", {}, "900", 0},
      {"outlineWidthEdit", "1", Qt::Key_2, "2", {}, "12", 0},
      {"outlineWidthEdit", "12", Qt::Key_3, "3", {}, "12", 0},
      {"outlineWidthEdit", "12", Qt::Key_Minus, "-", {}, "12", 1},
      {"windowWidthEdit", "123", Qt::Key_4, "4", {}, "1234", 0},
      {"windowWidthEdit", "1234", Qt::Key_5, "5", {}, "1234", 0},
      {"windowWidthEdit", "10", Qt::Key_Minus, "-", {}, "10", 1},
      {"windowHeightEdit", "50", Qt::Key_X, "x", {}, "50", 1},
      {"windowHeightEdit", "1234", Qt::Key_Backspace, "\b", {}, "123", 0},
      {"windowXEdit", "10", Qt::Key_Minus, "-", {}, "10-", 0},
      {"windowXEdit", "1234", Qt::Key_5, "5", {}, "12345", 0},
      {"windowXEdit", "-1234", Qt::Key_5, "5", {}, "-1234", 0},
      {"windowXEdit", "10", Qt::Key_Plus, "+", {}, "10", 1},
      {"windowYEdit", "10", Qt::Key_Minus, "-", {}, "10", 1},
      {"windowYEdit", "1..", Qt::Key_Period, ".", {}, "1...", 0},
      {"removeDelayEdit", "1234567", Qt::Key_8, "8", {}, "12345678", 0},
      {"removeDelayEdit", "", Qt::Key_A, "A", Qt::ShiftModifier, "", 1},
      {"sentencePauseEdit", "750", Qt::Key_Minus, "-", {}, "750", 1},
      {"sentencePauseEdit", "750", Qt::Key_Backspace, "\b", {}, "75", 0},
      {"browserPathEdit", "/usr/bin", Qt::Key_Slash, "/", {}, "/usr/bin/", 0},
      {"deployIdEdit", "", Qt::Key_A, "a", {}, "a", 0},
  };
  for (const auto& c : cases) {
    QLineEdit* edit = Box(c.box);
    // Setting the text leaves the cursor at its end with nothing selected, so the typed character
    // is appended and the whole text counts towards the limit.
    edit->setText(QString::fromUtf8(c.before));
    // All rows share one fake, so the count restarts for each.
    dialogs.beeps = 0;
    // A click is a press and a release; the filter judges only the press, so a refusal beeps once.
    QTest::sendKeyEvent(QTest::Click, edit, c.key, QString::fromUtf8(c.text), c.modifiers);
    EXPECT_EQ(edit->text(), QString::fromUtf8(c.after)) << c.box << " + " << c.text;
    EXPECT_EQ(dialogs.beeps, c.beeps) << c.box << " + " << c.text;
  }
}

TEST_F(NumericBoxes, LeaveKeysThatTypeNothingAlone) {
  QLineEdit* edit = Box("sizeEdit");
  edit->setText("20");
  // From the start, Delete turns "20" into "0", End moves behind it and "1" makes "01". A
  // swallowed Delete or End would leave a different text.
  edit->setCursorPosition(0);
  QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_Delete, "\x7f", {});
  QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_End, "", {});
  QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_1, "1", {});
  EXPECT_EQ(edit->text(), "01");
  EXPECT_EQ(dialogs.beeps, 0);
}

TEST_F(NumericBoxes, LimitCountsTheSelectionAsReplaced) {
  QLineEdit* edit = Box("sizeEdit");
  edit->setText("201");
  // The box is full at 3 characters, but all 3 are selected: 3 - 3 = 0 is below the limit, so the
  // key passes and replaces them.
  edit->selectAll();
  QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_5, "5", {});
  EXPECT_EQ(edit->text(), "5");
}

TEST_F(NumericBoxes, TakeWhatIsPastedOrSetByTheProgramUncut) {
  QLineEdit* size = Box("sizeEdit");
  // Typed, these letters would each be refused, and four characters also exceed this box's limit
  // of 3.
  QApplication::clipboard()->setText("abcd");
  size->clear();
  size->paste();  // what the context menu's Paste does
  EXPECT_EQ(size->text(), "abcd");
  QLineEdit* width = Box("windowWidthEdit");
  // Six characters in a box that stops typing at four.
  width->setText("123456");
  EXPECT_EQ(width->text(), "123456");
  EXPECT_EQ(dialogs.beeps, 0);
}

}  // namespace
}  // namespace rvx
