// The settings window run of RVX.exe: everything the program does when it is
// started without "-auto".
#pragma once

namespace rvx {

// Shows the settings window and runs its message loop until it closes; returns
// the program's exit status. Failures it does not handle itself propagate as
// exceptions, which the entry reports.
int RunSettingsWindow();

}  // namespace rvx
