// The entry of the Windows settings window: what RVX.exe does when it is
// started without "-auto". The window is linked into the program.
#pragma once

namespace rvx {

// Shows the settings window and runs its message loop until it closes; returns
// the program's exit status. Failures it does not handle itself propagate as
// exceptions, which the program's entry reports.
int RunSettingsWindow();

}  // namespace rvx
