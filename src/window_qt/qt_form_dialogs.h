// The window's dialogs as real Qt dialogs, owned by the window for its life.
#pragma once

#include "window/window_dialogs.h"

class QColorDialog;
class QFontDialog;
class QWidget;

namespace rvx {

class QtWindowDialogs : public WindowDialogs {
 public:
  explicit QtWindowDialogs(QWidget* owner);

  bool ExecuteColor(Color& color) override;
  bool ExecuteFont(FontChoice& font) override;
  void ShowError(const QString& message) override;
  void Beep() override;

 private:
  QColorDialog& cd1();
  QFontDialog& fd();

  QWidget* owner_;
  // One colour dialog for the window's life keeps its custom colours.
  QColorDialog* cd1_ = nullptr;
  QFontDialog* fd_ = nullptr;
};

}  // namespace rvx
