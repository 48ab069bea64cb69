// The window's font list, into which the stored font indexes point.
#pragma once

#include <QStringList>

namespace rvx {

// The names of the installed font families, each once per foundry.
QStringList ScreenFontFamilies();

// The families plus "Default", one entry per name, sorted without regard to
// case in the user's locale, less the vertical-writing variants whose names
// begin with "@".
QStringList BuildFontList(QStringList families);

}  // namespace rvx
