// Whether the X server answers is learnt by RVX's own non-blocking handshake first, then Xlib
// connects once; the session choice and the caption windows share that one connection.
#include "platform/display_connection_x11.h"

#include <string>

#include "platform/environment_variable.h"
#include "platform/x_connection.h"
#include "platform/xlib_x11.h"

namespace rvx {

std::shared_ptr<DisplayConnection> NewDisplayConnection() {
  return std::make_shared<DisplayConnection>();
}

DisplayConnection::~DisplayConnection() {
  if (display_) Xlib().XCloseDisplay(display_);
}

_XDisplay* DisplayConnection::Open() {
  if (asked_) return display_;
  asked_ = true;
  const std::string name = EnvironmentVariable("DISPLAY");
  if (name.empty() || !XServerAnswers(name) || !LoadXlib()) return nullptr;
  display_ = Xlib().XOpenDisplay(name.c_str());
  // A lost connection is told here instead of ending the process.
  if (display_ && Xlib().XSetIOErrorExitHandler)
    Xlib().XSetIOErrorExitHandler(display_, &DisplayConnection::ConnectionLost, this);
  return display_;
}

void DisplayConnection::ConnectionLost(_XDisplay*, void* connection) {
  static_cast<DisplayConnection*>(connection)->lost_ = true;
}

}  // namespace rvx
