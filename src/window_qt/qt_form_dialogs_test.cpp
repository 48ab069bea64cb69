#include "window_qt/qt_form_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QTimer>
#include <filesystem>

#include "testing/temporary_folder.h"

#include "form/whole_path.h"

namespace rvx {
namespace {

// Each dialog is answered from inside its own modal loop.
class RealDialogs : public ::testing::Test {
 protected:
  // The dialogs are made at their first use, so each is looked up once its
  // modal loop runs; a missing one fails the test and ends the loop.
  template <typename Dialog, typename Answer>
  void WhenOpen(const char* name, Answer answer) {
    // A zero timer fires on the next turn of an event loop, and here the first loop to turn is the
    // dialog's own, so the lambda finds it open.
    QTimer::singleShot(0, &owner, [this, name, answer] {
      auto* dialog = owner.findChild<Dialog*>(name);
      if (!dialog) {
        ADD_FAILURE() << "no dialog " << name;
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
        return;
      }
      answer(*dialog);
    });
  }

  QWidget owner;
  QtFormDialogs dialogs{&owner};
};

TEST_F(RealDialogs, ColourDialogOpensOnTheGivenColourAndReturnsTheChoiceOnOkOnly) {
  QColor shown;
  Color color = 0x0000FF;  // red
  WhenOpen<QColorDialog>("colorDialog", [&](QColorDialog& colorDialog) {
    shown = colorDialog.currentColor();
    colorDialog.setCurrentColor(QColor(0x40, 0x80, 0xC0));
    colorDialog.accept();
  });
  EXPECT_TRUE(dialogs.ChooseColor(color));
  EXPECT_EQ(shown, QColor(Qt::red));
  // Color keeps red in its lowest byte: red 0x40, green 0x80 and blue 0xC0 become 0xC08040.
  EXPECT_EQ(color, 0xC08040);

  WhenOpen<QColorDialog>("colorDialog", [](QColorDialog& colorDialog) {
    colorDialog.setCurrentColor(Qt::green);
    colorDialog.reject();
  });
  EXPECT_FALSE(dialogs.ChooseColor(color));
  EXPECT_EQ(color, 0xC08040);
}

TEST_F(RealDialogs, FontDialogOpensOnTheFaceAndPointSizeAndReturnsTheChoice) {
  const QString face = QFontDatabase::families().first();
  QFont shown;
  FontChoice font{face.toStdString(), 20};
  WhenOpen<QFontDialog>("fontDialog", [&](QFontDialog& fontDialog) {
    shown = fontDialog.currentFont();
    QFont chosen = shown;
    chosen.setPointSize(36);
    fontDialog.setCurrentFont(chosen);
    fontDialog.accept();
  });
  EXPECT_TRUE(dialogs.ChooseFont(font));
  EXPECT_EQ(shown.family(), face);
  EXPECT_EQ(shown.pointSize(), 20);
  EXPECT_EQ(font.face, face.toStdString());
  EXPECT_EQ(font.pointSize, 36);

  WhenOpen<QFontDialog>("fontDialog", [](QFontDialog& fontDialog) { fontDialog.reject(); });
  FontChoice cancelled{face.toStdString(), 12};
  EXPECT_FALSE(dialogs.ChooseFont(cancelled));
  EXPECT_EQ(cancelled.pointSize, 12);
}

// The filter box shows the filter's name whole; the program names it lists
// would not fit after it, and still choose the files shown.
TEST_F(RealDialogs, ProgramDialogShowsTheFiltersNameAndListsOnlyItsPrograms) {
  QStringList filters;
  bool detailsHidden = false;
  WhenOpen<QFileDialog>("programDialog", [&](QFileDialog& fileDialog) {
    filters = fileDialog.nameFilters();
    detailsHidden = fileDialog.testOption(QFileDialog::HideNameFilterDetails);
    fileDialog.reject();
  });
  EXPECT_FALSE(dialogs.ChooseProgram("/usr/bin/", ChromeProgramFilter(PathStyle::Posix)));
  EXPECT_TRUE(detailsHidden);
  ASSERT_EQ(filters.size(), 1);
  EXPECT_TRUE(filters[0].startsWith("Google Chrome, Chromium (chrome google-chrome ")) << filters[0].toStdString();
}

// The folder dialog lists folders only, opens in the folder it is given and returns the one
// chosen; a cancel returns none.
TEST_F(RealDialogs, FolderDialogOpensInTheGivenFolderAndChoosesAFolder) {
  TemporaryFolderForTests folder;
  const std::filesystem::path chosen = folder.path() / "Transcripts";
  std::filesystem::create_directory(chosen);
  QString openedIn;
  bool foldersOnly = false;
  WhenOpen<QFileDialog>("folderDialog", [&](QFileDialog& fileDialog) {
    openedIn = fileDialog.directory().absolutePath();
    foldersOnly = fileDialog.fileMode() == QFileDialog::Directory && fileDialog.testOption(QFileDialog::ShowDirsOnly);
    fileDialog.selectFile(QString::fromStdString(chosen.string()));
    static_cast<QDialog&>(fileDialog).accept();  // QFileDialog::accept, which checks the choice
  });
  EXPECT_EQ(dialogs.ChooseFolder(folder.path().string()), chosen.string());
  EXPECT_EQ(openedIn.toStdString(), folder.path().string());
  EXPECT_TRUE(foldersOnly);

  WhenOpen<QFileDialog>("folderDialog", [](QFileDialog& fileDialog) { fileDialog.reject(); });
  EXPECT_FALSE(dialogs.ChooseFolder(folder.path().string()));
}

TEST_F(RealDialogs, ErrorBoxIsCaptionedWithTheApplicationTitle) {
  QString title, text;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    title = box->windowTitle();
    text = box->text();
    box->accept();
  });
  dialogs.ShowError("文字サイズ: '12.5' is not a valid integer value");
  EXPECT_EQ(title, QString::fromUtf8("ピコルカ設定ツール"));
  EXPECT_EQ(QTextDocumentFragment::fromHtml(text).toPlainText(),
            QString::fromUtf8("文字サイズ: '12.5' is not a valid integer value"));
}

// The lines of the box's label as Qt lays them out at the label's width, a block per line of the
// message: the laid-out lines of each.
std::vector<int> LaidOutLines(const QLabel& label) {
  QTextDocument document;
  document.setDefaultFont(label.font());
  document.setDocumentMargin(0);
  document.setHtml(label.text());
  document.setTextWidth(label.contentsRect().width());
  document.size();  // lays it out
  std::vector<int> lines;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
    lines.push_back(block.layout()->lineCount());
  return lines;
}

// A long path with spaces and Japanese names, which Qt would break at its spaces and between its
// characters, stays on one line of its own, in a box as wide as it; the sentences around it still
// wrap. Ctrl+C copies the message as the user reads it.
TEST_F(RealDialogs, APathInAMessageIsNeverBrokenAndCopiesAsItIs) {
  const std::string path =
      "/tmp/newcomer/shot-ja/ユーザー 設定/とても長い名前の付いたフォルダー の 中/字幕 ツール 置き場 その二/RVX.ini";
  const std::string message = "ファイルを保存できません:\n" + WholePath(path) + "\n" +
                              "アクセスが許可されていません。ファイルとそのフォルダーのアクセス権を確かめてください。"
                              "アクセスが許可されていません。ファイルとそのフォルダーのアクセス権を確かめてください。";
  std::vector<int> lines;
  int labelWidth = 0, pathWidth = 0;
  QString copied;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    auto* label = box->findChild<QLabel*>("qt_msgbox_label");
    ASSERT_NE(label, nullptr);
    lines = LaidOutLines(*label);
    labelWidth = label->contentsRect().width();
    pathWidth = QFontMetrics(label->font()).horizontalAdvance(QString::fromStdString(path));
    QGuiApplication::clipboard()->clear();
    QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    QApplication::sendEvent(box, &copy);
    copied = QGuiApplication::clipboard()->text();
    box->accept();
  });
  dialogs.ShowError(message);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], 1);
  EXPECT_EQ(lines[1], 1) << "the path is broken across lines";
  EXPECT_GT(lines[2], 1) << "the sentence is not wrapped";
  EXPECT_GE(labelWidth, pathWidth);
  EXPECT_EQ(copied.toStdString(), PlainMessage(message));
}

}  // namespace
}  // namespace rvx
