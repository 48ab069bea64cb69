// The keyboard filter of the window's numeric edit boxes. It judges each typed
// character before the box sees it by the control table's rule
// (PassesNumericFilter); a refused character is dropped and reported. Keys that
// type nothing (arrows, Delete, Home) and text that arrives otherwise (a paste,
// the program) are not its business. An input method would hand the box
// composed text past the filter: the box gets none.
#pragma once

#include <windows.h>

#include <functional>

namespace rvx {

// Installs the filter on `edit`, which keeps it until it is destroyed. A
// `maxLength` above 0 stops typing at that many characters; text set otherwise
// is never cut. `refused` runs for each character dropped; it must not throw.
void InstallNumericKeyFilter(HWND edit, bool allowMinus, int maxLength, std::function<void()> refused);

}  // namespace rvx
