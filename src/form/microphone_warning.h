// The warning Show gives when the microphone choice could not be written into
// the browser profile, in the window's language.
#pragma once

#include <string>

#include "core/microphone_preferences.h"
#include "core/ui_language.h"

namespace rvx {

// The file, the reason and what to do, and that the captions started all the same. A file's
// or a library's own error stays in its words.
std::string MicrophoneWarning(const MicrophoneNotWritten& notWritten, UiLanguage language);

}  // namespace rvx
