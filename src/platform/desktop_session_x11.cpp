// Whether XWayland answers is learnt by connecting to it: the socket may exist
// before the server (GNOME and weston start XWayland on first use), and a
// connection is what the browser and the window will need.
#include "platform/desktop_session.h"

#include <dlfcn.h>

#include <string>

#include <X11/Xlib.h>

#include "platform/environment_variable.h"
#include "platform/x_connection.h"

namespace rvx {

// libX11 is loaded only to ask, so a run without X does not need it installed. A server that does
// not answer in time counts as no display, before Xlib would wait on it for ever.
bool XDisplayAnswers() {
  const std::string name = EnvironmentVariable("DISPLAY");
  if (name.empty() || !XServerAnswers(name)) return false;
  void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!library) return false;
  const auto open = reinterpret_cast<decltype(&XOpenDisplay)>(dlsym(library, "XOpenDisplay"));
  const auto close = reinterpret_cast<decltype(&XCloseDisplay)>(dlsym(library, "XCloseDisplay"));
  Display* display = open && close ? open(nullptr) : nullptr;
  if (display) close(display);
  return display != nullptr;
}

DisplaySession CurrentDisplaySession() {
  return ChooseDisplaySession(
      {EnvironmentVariable("WAYLAND_DISPLAY"), EnvironmentVariable("DISPLAY"), &XDisplayAnswers});
}

}  // namespace rvx
