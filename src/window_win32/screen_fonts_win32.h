// The fonts of this Windows system as the settings window uses them: the face
// of the window's own text and the font list the stored font indexes point into.
#pragma once

#include <string>
#include <vector>

#include "form/control_table.h"

namespace rvx {

// The face of the window's text. Japanese: Yu Gothic UI, else Meiryo UI, else
// MS UI Gothic; where none is installed (Wine), a Japanese gothic that is, else
// the system's GUI face. Any other language: the system's UI face (its message
// font, Segoe UI on current Windows), in which a backslash stays a backslash.
std::wstring WindowFace(UiLanguage language);

// The installed families with "Default", as BuildFontList orders them.
std::vector<std::string> ScreenFontList();

}  // namespace rvx
