// Stands in for the settings window until the Win32 window is linked into
// RVX.exe; CMake uses it only while no window library is built.
#include <windows.h>

#include "settings_window.h"

namespace rvx {

int RunSettingsWindow() {
  MessageBoxW(nullptr,
              L"This build of RVX has no settings window. Start it with -auto to launch the "
              L"captions from RVX.ini.",
              L"RVX", MB_OK | MB_ICONINFORMATION);
  return 1;
}

}  // namespace rvx
