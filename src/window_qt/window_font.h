// The window's typeface: the Japanese proportional gothic the window was drawn
// for, or the nearest one installed.
#pragma once

#include <QFont>
#include <QStringList>

#include "form/control_table.h"

namespace rvx {

inline QFont WindowFont(int pixelSize) {
  QStringList faces;
  for (const char* face : WindowFontFaces()) faces << QString::fromUtf8(face);
  QFont font;
  font.setFamilies(faces);
  font.setPixelSize(pixelSize);
  return font;
}

}  // namespace rvx
