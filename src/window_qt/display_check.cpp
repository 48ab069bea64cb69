/*
 * Decides from three environment values and, if needed, one connection attempt whether the window
 * may start, and words the message when it may not. The decision reads no environment itself, so
 * it also runs on made-up values; the second overload feeds it the real ones.
 */
#include "window_qt/display_check.h"

#include "form/control_table.h"
#include "platform/desktop_session.h"
#include "platform/environment_variable.h"

namespace rvx {

std::optional<std::string> UnreachableDisplay(const DisplayEnvironment& environment,
                                              const std::function<bool()>& xDisplayOpens, UiLanguage language) {
  if (!environment.qtPlatform.empty() && !environment.qtPlatform.starts_with("xcb")) return std::nullopt;
  // With DISPLAY empty, xDisplayOpens is not called. With it set, a failed connection still passes
  // when WAYLAND_DISPLAY has a value.
  const bool reachable = environment.display.empty() ? !environment.waylandDisplay.empty()
                                                     : xDisplayOpens() || !environment.waylandDisplay.empty();
  if (reachable) return std::nullopt;
  const auto shown = [language](const std::string& value) {
    return value.empty() ? std::string(UiText(TextId::VariableNotSet, language)) : value;
  };
  return UiMessage(TextId::NoDisplay,
                   {{"{display}", shown(environment.display)}, {"{wayland}", shown(environment.waylandDisplay)}},
                   language);
}

std::optional<std::string> UnreachableDisplay(DisplayConnection& display, UiLanguage language) {
  return UnreachableDisplay(
      {EnvironmentVariable("DISPLAY"), EnvironmentVariable("WAYLAND_DISPLAY"), EnvironmentVariable("QT_QPA_PLATFORM")},
      [&display] { return XDisplayAnswers(display); }, language);
}

}  // namespace rvx
