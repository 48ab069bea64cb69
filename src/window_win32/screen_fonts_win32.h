// The fonts of this Windows system as the settings window uses them: the face
// of the window's own text and the font list the stored font indexes point into.
#pragma once

#include <string>
#include <vector>

namespace rvx {

// The Japanese UI face: Yu Gothic UI, else Meiryo UI, else MS UI Gothic; where
// none is installed (Wine), a Japanese gothic that is, else the system's GUI face.
std::wstring WindowFace();

// The installed families with "Default", as BuildFontList orders them.
std::vector<std::string> ScreenFontList();

}  // namespace rvx
