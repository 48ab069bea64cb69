#include "window_qt/qt_form_dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QKeyEvent>
#include <QMessageBox>

#include "form/whole_path.h"
#include "window_qt/color_convert.h"
#include "window_qt/path_on_disk.h"

namespace rvx {

QtFormDialogs::QtFormDialogs(QWidget* owner) : owner_(owner) {}

// The dialogs are made at their first use, which keeps their cost (the font
// dialog reads the whole font database) out of the window's start; from then on
// each lives as long as the window.
QColorDialog& QtFormDialogs::colorDialog() {
  if (!colorDialog_) {
    colorDialog_ = new QColorDialog(owner_);
    colorDialog_->setObjectName("colorDialog");
    colorDialog_->setCurrentColor(Qt::black);
  }
  return *colorDialog_;
}

QFontDialog& QtFormDialogs::fontDialog() {
  if (!fontDialog_) {
    fontDialog_ = new QFontDialog(owner_);
    fontDialog_->setObjectName("fontDialog");
    QFont initial("Tahoma");
    initial.setPixelSize(11);
    fontDialog_->setCurrentFont(initial);
  }
  return *fontDialog_;
}

bool QtFormDialogs::ChooseColor(Color& color) {
  colorDialog().setCurrentColor(ToQColor(color));
  if (colorDialog().exec() != QDialog::Accepted) return false;
  color = FromQColor(colorDialog().selectedColor());
  return true;
}

bool QtFormDialogs::ChooseFont(FontChoice& font) {
  QFont shown = fontDialog().currentFont();
  if (!font.face.empty()) shown.setFamily(QString::fromStdString(font.face));
  if (font.pointSize > 0) shown.setPointSize(font.pointSize);
  fontDialog().setCurrentFont(shown);
  if (fontDialog().exec() != QDialog::Accepted) return false;
  const QFont chosen = fontDialog().selectedFont();
  font.face = chosen.family().toStdString();
  // A font given in pixels has no point size; 96 pixels make 72 points.
  font.pointSize = chosen.pointSize() > 0 ? chosen.pointSize() : chosen.pixelSize() * 72 / 96;
  return true;
}

std::optional<std::string> QtFormDialogs::ChooseProgram(const std::string& folder,
                                                       const ChromeFileFilter& filter) {
  QStringList names;
  for (const std::string& name : filter.fileNames) names << QString::fromStdString(name);
  QFileDialog dialog(owner_, QString(), QFile::decodeName(folder.c_str()),
                     QString("%1 (%2)").arg(QString::fromStdString(filter.name), names.join(' ')));
  dialog.setObjectName("programDialog");
  dialog.setFileMode(QFileDialog::ExistingFile);
  // The filter shows its name: the list of program names after it would not fit its box.
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return PathOnDisk(dialog.selectedFiles().first());
}

std::optional<std::string> QtFormDialogs::ChooseFolder(const std::string& folder) {
  QFileDialog dialog(owner_, QString(), QFile::decodeName(folder.c_str()));
  dialog.setObjectName("folderDialog");
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return PathOnDisk(dialog.selectedFiles().first());
}

namespace {

// A message box whose paths are never broken across lines: QMessageBox wraps its text at spaces and
// between Japanese characters, and breaks anywhere once a line is wider than it lets the box grow.
// The text is shown as rich text, each marked path on a block of its own laid out without wrapping
// (which also makes the box as wide as the path); Ctrl+C copies the message as plain text, as the
// user reads it, not the markup.
class MessageBox : public QMessageBox {
 public:
  MessageBox(Icon icon, const std::string& message, StandardButtons buttons, QWidget* owner)
      : QMessageBox(icon, QGuiApplication::applicationDisplayName(), QString(), buttons, owner),
        plain_(QString::fromStdString(PlainMessage(message))) {
    QString html;
    for (const MessageLine& line : MessageLines(message)) {
      const QString text = QString::fromStdString(line.text).toHtmlEscaped();
      html += QString("<div style=\"white-space:%1\">%2</div>")
                  .arg(line.keepWhole ? "pre" : "pre-wrap", text.isEmpty() ? QString("&nbsp;") : text);
    }
    setTextFormat(Qt::RichText);
    setText(html);
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->matches(QKeySequence::Copy)) {
      QGuiApplication::clipboard()->setText(plain_);
      event->accept();
      return;
    }
    QMessageBox::keyPressEvent(event);
  }

 private:
  QString plain_;
};

}  // namespace

void QtFormDialogs::ShowError(const std::string& message) {
  MessageBox box(QMessageBox::Critical, message, QMessageBox::Ok, owner_);
  box.exec();
}

void QtFormDialogs::ShowInformation(const std::string& message) {
  // Without an owner the box is centred on the screen, and it can show before the window does.
  MessageBox box(QMessageBox::Information, message, QMessageBox::Ok, nullptr);
  box.exec();
}

bool QtFormDialogs::AskYesNo(const std::string& question) {
  MessageBox box(QMessageBox::Question, question, QMessageBox::Yes | QMessageBox::No, owner_);
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

void QtFormDialogs::Beep() { QApplication::beep(); }

}  // namespace rvx
