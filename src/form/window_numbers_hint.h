// What the hint under the browser window's boxes says: a size or a place the
// browser cannot use as typed. The boxes keep the text and Show hands it on
// unchanged; the hint only tells the user before the window comes out wrong.
#pragma once

#include <string>
#include <vector>

#include "core/ui_language.h"
#include "form/control_table.h"

namespace rvx {

// The boxes' texts as shown.
struct WindowNumbers {
  std::string width;
  std::string height;
  std::string x;
  std::string y;
};

// The narrowest or lowest browser window that still shows a caption line.
inline constexpr int kSmallestBrowserWindow = 50;

// The first problem of height, width and place, in that order, in the
// language; empty when there is none. A text that is no whole number is left
// to Show's own message. Sizes are measured against the screens' joint
// extent and the place against each screen; no screens: no size or place is judged
// against them.
std::string WindowNumbersHint(const WindowNumbers& numbers, const std::vector<Rect>& screens,
                              UiLanguage language);

}  // namespace rvx
