// Where the settings window opens, decided from the stored position and the
// screens the front end reports.
#pragma once

#include <optional>
#include <vector>

#include "form/control_table.h"
#include "form/form_view.h"

namespace rvx {

// The part of the frame's top the user grabs to move the window, at 96 dpi.
inline constexpr int kTitleBarHeight = 20;

// The stored top-left corner of the window's frame when some part of its title
// bar (the frame's top kTitleBarHeight pixels over `frameWidth`) lies on one of
// the screens; otherwise nothing, and the window manager places the window.
// Positions far outside every screen (a monitor since unplugged, a value that
// 16-bit window coordinates would wrap) are thus never applied.
std::optional<Point> StoredPlacement(std::optional<Point> stored, int frameWidth,
                                     const std::vector<Rect>& screens);

}  // namespace rvx
