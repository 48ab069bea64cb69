/*
 * Builds one colour dialog and one font dialog as children of the owner window, then runs the same
 * two modally for each request. Each run is preset from the caller's value, which is written back
 * only after OK.
 */
#include "window/qt_window_dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QMessageBox>

#include "window/color_convert.h"

namespace rvx {

QtWindowDialogs::QtWindowDialogs(QWidget* owner)
    : owner_(owner), cd1_(new QColorDialog(owner)), fd_(new QFontDialog(owner)) {
  cd1_->setObjectName("cd1");
  cd1_->setCurrentColor(Qt::black);
  fd_->setObjectName("fd");
  QFont initial("Tahoma");
  // Run through ExecuteFont's conversion, 11 pixels give 11 * 72 / 96 = 8 points, the fraction cut
  // off.
  initial.setPixelSize(11);
  fd_->setCurrentFont(initial);
}

bool QtWindowDialogs::ExecuteColor(Color& color) {
  cd1_->setCurrentColor(ToQColor(color));
  if (cd1_->exec() != QDialog::Accepted) return false;
  color = FromQColor(cd1_->selectedColor());
  return true;
}

bool QtWindowDialogs::ExecuteFont(FontChoice& font) {
  // An empty face or a size of 0 keeps what the dialog currently holds.
  QFont shown = fd_->currentFont();
  if (!font.face.isEmpty()) shown.setFamily(font.face);
  if (font.pointSize > 0) shown.setPointSize(font.pointSize);
  fd_->setCurrentFont(shown);
  if (fd_->exec() != QDialog::Accepted) return false;
  const QFont chosen = fd_->selectedFont();
  font.face = chosen.family();
  // A font given in pixels has no point size; 96 pixels make 72 points.
  font.pointSize = chosen.pointSize() > 0 ? chosen.pointSize() : chosen.pixelSize() * 72 / 96;
  return true;
}

void QtWindowDialogs::ShowError(const QString& message) {
  QMessageBox::critical(owner_, QGuiApplication::applicationDisplayName(), message);
}

void QtWindowDialogs::Beep() { QApplication::beep(); }

}  // namespace rvx
