// Whether the window can reach a display before Qt tries: Qt aborts the
// process when its platform cannot connect.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/ui_language.h"
#include "platform/display_connection.h"

namespace rvx {

// What the environment says of the display, as the window run sees it.
struct DisplayEnvironment {
  std::string display;         // DISPLAY
  std::string waylandDisplay;  // WAYLAND_DISPLAY
  std::string qtPlatform;      // QT_QPA_PLATFORM
};

// Why no display is reachable, as a message for the user, or nothing when the
// window may start. Only Qt's X11 platform is checked: it aborts without a
// server. A platform the user chose that needs none (offscreen, vnc) is left to
// Qt, as is a Wayland display without an X one. `xDisplayOpens` connects to
// the X display and tells whether that worked. The message is in `language`, the window's.
std::optional<std::string> UnreachableDisplay(const DisplayEnvironment& environment,
                                              const std::function<bool()>& xDisplayOpens, UiLanguage language);

// The process's environment and the X server, asked over `display`.
std::optional<std::string> UnreachableDisplay(DisplayConnection& display, UiLanguage language);

}  // namespace rvx
