#include "window/numeric_key_filter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include "window/fake_window_dialogs.h"
#include "window/main2.h"

namespace rvx {
namespace {

class NumericBoxes : public ::testing::Test {
 protected:
  QLineEdit* Box(const char* name) {
    auto* edit = form.findChild<QLineEdit*>(name);
    EXPECT_NE(edit, nullptr) << name;
    return edit;
  }

  FakeWindowDialogs dialogs;
  TRVXSetting form{&dialogs, {"Alpha"}};
};

// Keys as X11 delivers them: the text a key types travels with the key event.
TEST_F(NumericBoxes, PassOnlyTheirCharactersAndBeepOncePerRefusal) {
  const struct {
    const char* box;
    const char* before;
    Qt::Key key;
    const char* text;
    Qt::KeyboardModifiers modifiers;
    const char* after;
    int beeps;
  } cases[] = {
      {"Edit2", "20", Qt::Key_A, "a", {}, "20", 1},
      {"Edit2", "20", Qt::Key_Space, " ", {}, "20", 1},
      {"Edit2", "2", Qt::Key_unknown, "１", {}, "2", 1},
      {"Edit2", "20", Qt::Key_1, "1", {}, "201", 0},
      {"Edit2", "201", Qt::Key_4, "4", {}, "201", 0},
      {"Edit2", "201", Qt::Key_Backspace, "\b", {}, "20", 0},
      {"Edit2", "20", Qt::Key_Period, ".", {}, "20.", 0},
      {"Edit2", "20", Qt::Key_Return, "\r", {}, "20", 1},
      {"Edit2", "20", Qt::Key_Escape, "\x1b", {}, "20", 1},
      {"Edit2", "20", Qt::Key_V, "\x16", Qt::ControlModifier, "20", 1},
      {"Edit2", "20", Qt::Key_Left, "", {}, "20", 0},
      {"Edit3", "9", Qt::Key_Period, ".", {}, "9.", 0},
      {"Edit3", "900", Qt::Key_Backspace, "\b", {}, "90", 0},
      {"Edit3", "900", Qt::Key_0, "0", {}, "900", 0},
      {"Edit4", "1", Qt::Key_2, "2", {}, "12", 0},
      {"Edit4", "12", Qt::Key_3, "3", {}, "12", 0},
      {"Edit4", "12", Qt::Key_Minus, "-", {}, "12", 1},
      {"Edit6", "123", Qt::Key_4, "4", {}, "1234", 0},
      {"Edit6", "1234", Qt::Key_5, "5", {}, "1234", 0},
      {"Edit6", "10", Qt::Key_Minus, "-", {}, "10", 1},
      {"Edit7", "50", Qt::Key_X, "x", {}, "50", 1},
      {"Edit7", "1234", Qt::Key_Backspace, "\b", {}, "123", 0},
      {"Edit8", "10", Qt::Key_Minus, "-", {}, "10-", 0},
      {"Edit8", "1234", Qt::Key_5, "5", {}, "12345", 0},
      {"Edit8", "-1234", Qt::Key_5, "5", {}, "-1234", 0},
      {"Edit8", "10", Qt::Key_Plus, "+", {}, "10", 1},
      {"Edit9", "10", Qt::Key_Minus, "-", {}, "10", 1},
      {"Edit9", "1..", Qt::Key_Period, ".", {}, "1...", 0},
      {"LabeledEdit1", "1234567", Qt::Key_8, "8", {}, "12345678", 0},
      {"LabeledEdit1", "", Qt::Key_A, "A", Qt::ShiftModifier, "", 1},
      {"LabeledEdit2", "750", Qt::Key_Minus, "-", {}, "750", 1},
      {"LabeledEdit2", "750", Qt::Key_Backspace, "\b", {}, "75", 0},
      {"Edit1", "/usr/bin", Qt::Key_Slash, "/", {}, "/usr/bin/", 0},
      {"Edit5", "", Qt::Key_A, "a", {}, "a", 0},
  };
  for (const auto& c : cases) {
    QLineEdit* edit = Box(c.box);
    edit->setText(QString::fromUtf8(c.before));
    dialogs.beeps = 0;
    QTest::sendKeyEvent(QTest::Click, edit, c.key, QString::fromUtf8(c.text), c.modifiers);
    EXPECT_EQ(edit->text(), QString::fromUtf8(c.after)) << c.box << " + " << c.text;
    EXPECT_EQ(dialogs.beeps, c.beeps) << c.box << " + " << c.text;
  }
}

TEST_F(NumericBoxes, LeaveKeysThatTypeNothingAlone) {
  QLineEdit* edit = Box("Edit2");
  edit->setText("20");
  edit->setCursorPosition(0);
  QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_Delete, "\x7f", {});
  QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_End, "", {});
  QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_1, "1", {});
  EXPECT_EQ(edit->text(), "01");
  EXPECT_EQ(dialogs.beeps, 0);
}

TEST_F(NumericBoxes, LimitCountsTheSelectionAsReplaced) {
  QLineEdit* edit = Box("Edit2");
  edit->setText("201");
  edit->selectAll();
  QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_5, "5", {});
  EXPECT_EQ(edit->text(), "5");
}

TEST_F(NumericBoxes, TakeWhatIsPastedOrSetByTheProgramUncut) {
  QLineEdit* size = Box("Edit2");
  QApplication::clipboard()->setText("abcd");
  size->clear();
  size->paste();  // what the context menu's Paste does
  EXPECT_EQ(size->text(), "abcd");
  QLineEdit* width = Box("Edit6");
  width->setText("123456");
  EXPECT_EQ(width->text(), "123456");
  EXPECT_EQ(dialogs.beeps, 0);
}

}  // namespace
}  // namespace rvx
