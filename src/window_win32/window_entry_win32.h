// The entry of the Windows settings window: what RVX.exe does when it is
// started without "-auto". The window is linked into the program.
#pragma once

#include <string>

#include "core/ui_language.h"

namespace rvx {

// Shows the settings window, in `language`, and runs its message loop until it closes; returns
// the program's exit status. Failures it does not handle itself propagate as exceptions, which the
// program's entry reports with ShowStartFailure.
int RunSettingsWindow(UiLanguage language);

// A failure that kept the window from opening, in the box the window's own failures show in:
// `message` in the window's words (see ErrorMessage), its paths kept whole.
void ShowStartFailure(const std::string& message, UiLanguage language);

}  // namespace rvx
