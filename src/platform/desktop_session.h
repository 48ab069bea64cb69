// The display session RVX runs in, as its environment shows it.
#pragma once

#include "core/display_session.h"
#include "platform/display_connection.h"

namespace rvx {

// The choice for this process's session (WAYLAND_DISPLAY, DISPLAY, and whether that X display
// accepts a connection, asked of `display` only in a Wayland session). Call it before the window
// toolkit starts: it reads the environment the toolkit is about to be given.
DisplaySession CurrentDisplaySession(DisplayConnection& display);

// Whether the X display that DISPLAY names accepts a connection (X11 sessions only).
bool XDisplayAnswers(DisplayConnection& display);

}  // namespace rvx
