// A stand-in for a browser window in tests and benchmarks: one top-level window
// with a given WM_CLASS class and title that answers close requests as told,
// optionally holding a browser profile lock the way Chrome does.
//
//   rvx-fake-browser-window --class C --title T [--wm-name-only] [--framed]
//       [--ignore-close | --retitle-on-close T2] [--close-delay MS]
//       [--lock PROFILE --linger MS]
//
// Prints "ready ID" once the window (ID, in decimal) is mapped, "closed NS" when
// it has destroyed its window and "released NS" when it has removed its lock
// (NS: monotonic clock in nanoseconds), then exits. A client message of type
// RVX_PING sent to the window is answered with "pong": every event the window
// got before it has then been handled.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

long long MonotonicNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

int main(int argc, char** argv) {
  std::string windowClass = "Chromium", title = "pikorukaText", lock, retitle;
  bool wmNameOnly = false, framed = false, ignoreClose = false;
  int closeDelay = 0, linger = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    auto value = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
    if (option == "--class") windowClass = value();
    else if (option == "--title") title = value();
    else if (option == "--wm-name-only") wmNameOnly = true;
    else if (option == "--framed") framed = true;
    else if (option == "--ignore-close") ignoreClose = true;
    else if (option == "--retitle-on-close") retitle = value();
    else if (option == "--close-delay") closeDelay = std::stoi(value());
    else if (option == "--lock") lock = value();
    else if (option == "--linger") linger = std::stoi(value());
    else {
      std::fprintf(stderr, "unknown option %s\n", option.c_str());
      return 2;
    }
  }

  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "no X display\n");
    return 2;
  }
  if (!lock.empty()) {
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    const std::string holder = std::string(host) + "-" + std::to_string(getpid());
    lock += "/SingletonLock";
    if (symlink(holder.c_str(), lock.c_str()) != 0) {
      std::perror(lock.c_str());
      return 2;
    }
  }

  const Window root = DefaultRootWindow(display);
  // A reparenting window manager's frame: no WM_STATE on it, the client inside carries it.
  const Window frame = framed ? XCreateSimpleWindow(display, root, 10, 10, 220, 140, 0, 0, 0) : 0;
  const Window window = XCreateSimpleWindow(display, framed ? frame : root, 0, 0, 200, 120, 0, 0, 0);

  XClassHint hint{};
  hint.res_name = const_cast<char*>("fake-browser");
  hint.res_class = windowClass.data();
  XSetClassHint(display, window, &hint);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  if (!wmNameOnly)
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), utf8, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(title.data()),
                    static_cast<int>(title.size()));
  XChangeProperty(display, window, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(wmNameOnly ? title.data() : "wrong"),
                  wmNameOnly ? static_cast<int>(title.size()) : 5);
  Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(display, window, &deleteWindow, 1);
  if (framed) {
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    const long state[2] = {NormalState, None};
    XChangeProperty(display, window, wmState, wmState, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(state), 2);
    XMapWindow(display, window);
  }
  XMapWindow(display, framed ? frame : window);
  XSync(display, False);
  std::printf("ready %lu\n", window);
  std::fflush(stdout);

  const Atom ping = XInternAtom(display, "RVX_PING", False);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == ClientMessage && event.xclient.message_type == ping) {
      std::printf("pong\n");
      std::fflush(stdout);
      continue;
    }
    if (event.type != ClientMessage || static_cast<Atom>(event.xclient.data.l[0]) != deleteWindow)
      continue;
    if (ignoreClose) continue;
    if (!retitle.empty()) {
      XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), utf8, 8,
                      PropModeReplace, reinterpret_cast<const unsigned char*>(retitle.data()),
                      static_cast<int>(retitle.size()));
      XFlush(display);
      continue;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(closeDelay));
    XDestroyWindow(display, framed ? frame : window);
    XSync(display, False);
    std::printf("closed %lld\n", MonotonicNanoseconds());
    std::fflush(stdout);
    break;
  }
  XCloseDisplay(display);
  if (!lock.empty()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(linger));
    unlink(lock.c_str());
    std::printf("released %lld\n", MonotonicNanoseconds());
    std::fflush(stdout);
  }
  return 0;
}
