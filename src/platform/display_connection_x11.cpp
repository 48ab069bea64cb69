// Whether the X server answers is learnt by RVX's own non-blocking handshake first, then Xlib
// connects once; the session choice and the caption windows share that one connection.
#include "platform/display_connection_x11.h"

#include <pthread.h>

#include <ctime>
#include <string>

#include "platform/environment_variable.h"
#include "platform/x_connection.h"
#include "platform/xlib_x11.h"

namespace rvx {

std::shared_ptr<DisplayConnection> NewDisplayConnection() {
  return std::make_shared<DisplayConnection>();
}

namespace {

sigset_t OnlySigpipe() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGPIPE);
  return set;
}

bool SigpipePending() {
  sigset_t pending;
  sigemptyset(&pending);
  return sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
}

}  // namespace

SigpipeHeldBack::SigpipeHeldBack() : alreadyPending_(SigpipePending()) {
  const sigset_t sigpipe = OnlySigpipe();
  pthread_sigmask(SIG_BLOCK, &sigpipe, &previousMask_);
}

SigpipeHeldBack::~SigpipeHeldBack() {
  if (!alreadyPending_ && SigpipePending()) {
    const sigset_t sigpipe = OnlySigpipe();
    const timespec none{};
    sigtimedwait(&sigpipe, nullptr, &none);
  }
  pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
}

DisplayConnection::~DisplayConnection() {
  if (!display_) return;
  const SigpipeHeldBack closing;
  Xlib().XCloseDisplay(display_);
}

_XDisplay* DisplayConnection::Open() {
  if (asked_) return display_;
  asked_ = true;
  const std::string name = EnvironmentVariable("DISPLAY");
  if (name.empty() || !XServerAnswers(name) || !LoadXlib()) return nullptr;
  const SigpipeHeldBack connecting;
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
