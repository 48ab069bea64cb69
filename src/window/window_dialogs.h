// The modal dialogs and the beep of the settings window. The window reaches
// them only through this interface, so tests answer them without a modal loop.
#pragma once

#include <QString>

#include "core/caption_settings.h"

namespace rvx {

// What the font dialog shows and returns: a face and a size in points.
struct FontChoice {
  QString face;
  int pointSize = 0;
};

class WindowDialogs {
 public:
  virtual ~WindowDialogs() = default;

  // The colour dialog cd1, opened on `color`. On OK `color` becomes the chosen
  // colour and the result is true; on cancel `color` is left as it was.
  virtual bool ExecuteColor(Color& color) = 0;
  // The font dialog fd, opened on `font`. On OK `font` becomes the choice.
  virtual bool ExecuteFont(FontChoice& font) = 0;
  // An error box captioned with the application title.
  virtual void ShowError(const QString& message) = 0;
  // The system's default beep.
  virtual void Beep() = 0;
};

}  // namespace rvx
