#include "window_qt/qt_form_dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>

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

void QtFormDialogs::ShowError(const std::string& message) {
  QMessageBox::critical(owner_, QGuiApplication::applicationDisplayName(), QString::fromStdString(message));
}

void QtFormDialogs::ShowInformation(const std::string& message) {
  // Without an owner the box is centred on the screen, and it can show before the window does.
  QMessageBox::information(nullptr, QGuiApplication::applicationDisplayName(), QString::fromStdString(message));
}

bool QtFormDialogs::AskYesNo(const std::string& question) {
  return QMessageBox::question(owner_, QGuiApplication::applicationDisplayName(),
                               QString::fromStdString(question), QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

void QtFormDialogs::Beep() { QApplication::beep(); }

}  // namespace rvx
