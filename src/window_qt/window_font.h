// The window's typeface: the Japanese proportional gothic the window was drawn
// for, or the nearest one installed.
#pragma once

#include <QFont>
#include <QStringList>

namespace rvx {

inline QFont WindowFont(int pixelSize) {
  QFont font;
  font.setFamilies({"ＭＳ Ｐゴシック", "MS PGothic", "IPAPGothic", "VL PGothic", "Noto Sans CJK JP"});
  font.setPixelSize(pixelSize);
  return font;
}

}  // namespace rvx
