// What the desktop session means for the launch: on Wayland, Chrome's native
// windows ignore --window-position and are invisible to X11 tools, so where
// XWayland is at hand the browser and RVX's own window are kept on it. Where it
// is not, the browser runs natively and is closed through its profile.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rvx {

// The session as the environment describes it.
struct SessionEnvironment {
  std::string waylandDisplay;  // WAYLAND_DISPLAY; empty when unset
  std::string xDisplay;        // DISPLAY; empty when unset
  // Whether a connection to the X display succeeds. Connecting may start XWayland, so it is only
  // asked where the answer changes the choice.
  std::function<bool()> xDisplayReachable;
};

struct DisplaySession {
  // Switches the browser gets after RVX's own, one element each.
  std::vector<std::string> browserSwitches;
  // The Qt platform plugin for RVX's settings window (QT_QPA_PLATFORM); empty: Qt's own choice.
  std::string windowPlatform;
};

DisplaySession ChooseDisplaySession(const SessionEnvironment& environment);

// Whether a window on this Qt platform learns where it stands on the screen. A native Wayland
// client does not (it reads 0,0), so such a position must never replace a stored one.
bool PlatformReportsWindowPosition(std::string_view windowPlatform);

}  // namespace rvx
