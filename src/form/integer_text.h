// Reading a typed number the way the window's actions need it: a whole
// decimal number or an error the user can read.
#pragma once

#include <string_view>

#include "core/ui_language.h"

namespace rvx {

// The value of `text` as a 32-bit integer: optional blanks around an optional
// sign and decimal digits. Anything else throws std::runtime_error naming
// `what` and the text.
int IntegerOfText(std::string_view text, std::string_view what, UiLanguage language = UiLanguage::English);

}  // namespace rvx
