#include "core/display_session.h"

namespace rvx {

DisplaySession ChooseDisplaySession(const SessionEnvironment& environment) {
  DisplaySession session;
  if (environment.waylandDisplay.empty() || environment.xDisplay.empty()) return session;
  if (!environment.xDisplayReachable || !environment.xDisplayReachable()) return session;
  session.browserSwitches.emplace_back("--ozone-platform=x11");
  session.windowPlatform = "xcb";
  return session;
}

bool PlatformReportsWindowPosition(std::string_view windowPlatform) {
  // Qt's Wayland plugins are "wayland", "wayland-egl", "wayland-brcm" and the like.
  return !windowPlatform.starts_with("wayland");
}

}  // namespace rvx
