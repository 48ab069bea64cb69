// The language the user's desktop speaks, read as the settings window reads it,
// for what RVX tells outside the window (the caption keeper's notices).
#pragma once

#include "core/ui_language.h"

namespace rvx {

UiLanguage UserUiLanguage();

}  // namespace rvx
