#include "platform/desktop_session.h"

#include "platform/display_connection_x11.h"
#include "platform/environment_variable.h"

namespace rvx {

// The socket of XWayland may exist before the server (GNOME and weston start it on first use), so
// only a connection tells whether it answers; it is the one the caption windows are then found on.
bool XDisplayAnswers(DisplayConnection& display) { return display.Open() != nullptr; }

DisplaySession CurrentDisplaySession(DisplayConnection& display) {
  return ChooseDisplaySession({EnvironmentVariable("WAYLAND_DISPLAY"), EnvironmentVariable("DISPLAY"),
                               [&display] { return XDisplayAnswers(display); }});
}

}  // namespace rvx
