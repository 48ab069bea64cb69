#include "core/display_session.h"

namespace rvx {

DisplaySession ChooseDisplaySession(const SessionEnvironment& environment) {
  DisplaySession session;
  if (environment.waylandDisplay.empty()) return session;
  if (!environment.xDisplay.empty() && environment.xDisplayReachable &&
      environment.xDisplayReachable()) {
    session.browserSwitches.emplace_back("--ozone-platform=x11");
    session.windowPlatform = "xcb";
  } else {
    // Chromium still starts on X11 unless told otherwise, and without an X display it ends at once.
    session.browserSwitches.emplace_back("--ozone-platform=wayland");
  }
  return session;
}

bool PlatformReportsWindowPosition(std::string_view windowPlatform) {
  // Qt's Wayland plugins are "wayland", "wayland-egl", "wayland-brcm" and the like.
  return !windowPlatform.starts_with("wayland");
}

}  // namespace rvx
