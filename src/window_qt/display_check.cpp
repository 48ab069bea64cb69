#include "window_qt/display_check.h"

#include <xcb/xcb.h>

#include <cstdlib>

#include "form/control_table.h"

namespace rvx {

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

bool XDisplayOpens() {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  const bool opened = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  return opened;
}

}  // namespace

std::optional<std::string> UnreachableDisplay(const DisplayEnvironment& environment,
                                              const std::function<bool()>& xDisplayOpens) {
  if (!environment.qtPlatform.empty() && !environment.qtPlatform.starts_with("xcb")) return std::nullopt;
  const bool reachable = environment.display.empty() ? !environment.waylandDisplay.empty()
                                                     : xDisplayOpens() || !environment.waylandDisplay.empty();
  if (reachable) return std::nullopt;
  const auto shown = [](const std::string& value) { return value.empty() ? std::string("(not set)") : value; };
  return UiMessage(TextId::NoDisplay,
                   {{"{display}", shown(environment.display)}, {"{wayland}", shown(environment.waylandDisplay)}});
}

std::optional<std::string> UnreachableDisplay() {
  return UnreachableDisplay(
      {Environment("DISPLAY"), Environment("WAYLAND_DISPLAY"), Environment("QT_QPA_PLATFORM")}, XDisplayOpens);
}

}  // namespace rvx
