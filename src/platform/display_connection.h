// The connection to the session's display server, made at most once in a run and shared by all
// that need it: the choice of the display session, the check that the window can start, and the
// search for caption windows. Each connection to XWayland costs a round trip and may start it.
#pragma once

#include <memory>

namespace rvx {

// Each platform's own (display_connection_x11.h); Windows needs none and has an empty one.
class DisplayConnection;

// A connection that is made at its first use, so a run that never asks connects to nothing.
std::shared_ptr<DisplayConnection> NewDisplayConnection();

}  // namespace rvx
