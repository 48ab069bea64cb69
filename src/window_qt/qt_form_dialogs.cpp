#include "window/qt_window_dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QMessageBox>

#include "window/color_convert.h"

namespace rvx {

QtWindowDialogs::QtWindowDialogs(QWidget* owner) : owner_(owner) {}

// The dialogs are made at their first use, which keeps their cost (the font
// dialog reads the whole font database) out of the window's start; from then on
// each lives as long as the window.
QColorDialog& QtWindowDialogs::cd1() {
  if (!cd1_) {
    cd1_ = new QColorDialog(owner_);
    cd1_->setObjectName("cd1");
    cd1_->setCurrentColor(Qt::black);
  }
  return *cd1_;
}

QFontDialog& QtWindowDialogs::fd() {
  if (!fd_) {
    fd_ = new QFontDialog(owner_);
    fd_->setObjectName("fd");
    QFont initial("Tahoma");
    initial.setPixelSize(11);
    fd_->setCurrentFont(initial);
  }
  return *fd_;
}

bool QtWindowDialogs::ExecuteColor(Color& color) {
  cd1().setCurrentColor(ToQColor(color));
  if (cd1().exec() != QDialog::Accepted) return false;
  color = FromQColor(cd1().selectedColor());
  return true;
}

bool QtWindowDialogs::ExecuteFont(FontChoice& font) {
  QFont shown = fd().currentFont();
  if (!font.face.isEmpty()) shown.setFamily(font.face);
  if (font.pointSize > 0) shown.setPointSize(font.pointSize);
  fd().setCurrentFont(shown);
  if (fd().exec() != QDialog::Accepted) return false;
  const QFont chosen = fd().selectedFont();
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
