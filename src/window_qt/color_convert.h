// Colours of the model (0x00BBGGRR) as Qt colours and back.
#pragma once

#include <QColor>

#include "core/caption_settings.h"

namespace rvx {

// The top byte is dropped, as the caption page's "#RRGGBB" form drops it.
inline QColor ToQColor(Color color) {
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

inline Color FromQColor(const QColor& color) {
  return color.red() | (color.green() << 8) | (color.blue() << 16);
}

}  // namespace rvx
