/*
 * Decides from three environment values and, when DISPLAY is set, one connection attempt whether
 * the window may start, and otherwise builds the message that says why not. The second overload
 * supplies the real environment and connection.
 */
#include "window_qt/display_check.h"

#include "form/control_table.h"
#include "platform/desktop_session.h"
#include "platform/environment_variable.h"

namespace rvx {

std::optional<std::string> UnreachableDisplay(const DisplayEnvironment& environment,
                                              const std::function<bool()>& xDisplayOpens) {
  if (!environment.qtPlatform.empty() && !environment.qtPlatform.starts_with("xcb")) return std::nullopt;
  // With DISPLAY=:99 dead but WAYLAND_DISPLAY=wayland-0 set, the attempt fails and the result is
  // still reachable.
  const bool reachable = environment.display.empty() ? !environment.waylandDisplay.empty()
                                                     : xDisplayOpens() || !environment.waylandDisplay.empty();
  if (reachable) return std::nullopt;
  const auto shown = [](const std::string& value) { return value.empty() ? std::string("(not set)") : value; };
  return UiMessage(TextId::NoDisplay,
                   {{"{display}", shown(environment.display)}, {"{wayland}", shown(environment.waylandDisplay)}});
}

std::optional<std::string> UnreachableDisplay(DisplayConnection& display) {
  return UnreachableDisplay(
      {EnvironmentVariable("DISPLAY"), EnvironmentVariable("WAYLAND_DISPLAY"), EnvironmentVariable("QT_QPA_PLATFORM")},
      [&display] { return XDisplayAnswers(display); });
}

}  // namespace rvx
