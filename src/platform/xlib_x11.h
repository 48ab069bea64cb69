// libX11's functions as RVX uses them, loaded at run time: "-auto" starts without the X
// libraries and runs where none are installed, and loads them only when there is a display.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace rvx {

#define RVX_XLIB_FUNCTIONS(F)                                                                \
  F(XOpenDisplay) F(XCloseDisplay) F(XInternAtom) F(XSetErrorHandler) F(XSetIOErrorHandler)  \
  F(XSync)                                                                                   \
  F(XSendEvent) F(XGetClassHint) F(XFree) F(XQueryTree) F(XGetWindowProperty) F(XGetWMName)  \
  F(Xutf8TextPropertyToTextList) F(XFreeStringList) F(XSelectInput) F(XPending) F(XNextEvent)     \
  F(XGetWindowAttributes) F(XEventsQueued)

struct XlibFunctions {
#define RVX_DECLARE(name) decltype(&::name) name = nullptr;
  RVX_XLIB_FUNCTIONS(RVX_DECLARE)
#undef RVX_DECLARE
  // libX11 1.8 and later; without it a lost connection still ends the process.
  decltype(&::XSetIOErrorExitHandler) XSetIOErrorExitHandler = nullptr;
};

// The library's functions, or nothing when it cannot be loaded (then there is no display to
// reach either). Loaded once, on the first call.
const XlibFunctions* LoadXlib();

// Only called once LoadXlib() has succeeded.
inline const XlibFunctions& Xlib() { return *LoadXlib(); }

}  // namespace rvx
