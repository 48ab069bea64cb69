// Writes the microphone choice into the browser profile before a start
// (core/microphone_preferences.h says what is written and why).
#pragma once

#include <optional>
#include <string>

#include "core/microphone_preferences.h"

namespace rvx {

// Rewrites the Preferences file of the profile in dataFolder (ending in its
// separator) with the choice, for the caption page, replacing it
// atomically (ReplaceFileAtomically: its mode kept; created with its folders
// when missing). An empty choice touches nothing. A profile that a running
// browser holds, a choice that is not UTF-8, and a file that cannot be read,
// is too large, is no JSON object or cannot be replaced, stay as they are: the
// answer then says which file and why, and the start goes on without the
// choice. No exception but std::bad_alloc leaves it. No answer: written, or
// nothing to write.
std::optional<MicrophoneNotWritten> WriteMicrophoneChoice(const std::string& dataFolder, const CaptionPage& page,
                                                          const MicrophoneChoice& choice);

}  // namespace rvx
