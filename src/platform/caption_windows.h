// The desktop's browser windows and the browser profile lock, as the closing of
// caption windows sees them.
#pragma once

#include <memory>

#include "core/browser_launch.h"
#include "platform/display_connection.h"

namespace rvx {

// The caption window system of this session's desktop, reached over `display`. Without an X display
// (no desktop, or Wayland without XWayland) it sees no window and closes the caption browser
// through its profile.
std::unique_ptr<CaptionWindowSystem> OpenCaptionWindowSystem(std::shared_ptr<DisplayConnection> display);

// The same over a connection of its own.
inline std::unique_ptr<CaptionWindowSystem> OpenCaptionWindowSystem() {
  return OpenCaptionWindowSystem(NewDisplayConnection());
}

}  // namespace rvx
