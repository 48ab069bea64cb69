// The X display of the session as the X11 files of the platform reach it.
#pragma once

#include <signal.h>

#include "platform/display_connection.h"

struct _XDisplay;

namespace rvx {

class DisplayConnection {
 public:
  DisplayConnection() = default;
  ~DisplayConnection();
  DisplayConnection(const DisplayConnection&) = delete;
  DisplayConnection& operator=(const DisplayConnection&) = delete;

  // The display that DISPLAY names, connected to at the first call and kept open; nothing when
  // DISPLAY is unset, libX11 is missing, or the server refuses or does not answer in time (Xlib
  // would wait for it without end). Later calls give the first call's answer.
  _XDisplay* Open();
  // Whether the connection broke after it was made (the server crashed, or its session ended).
  bool Lost() const { return lost_; }

 private:
  static void ConnectionLost(_XDisplay*, void* connection);

  bool asked_ = false;
  _XDisplay* display_ = nullptr;
  bool lost_ = false;
};

// Xlib writes to the server with plain writes, so a connection that broke after Xlib saw it
// writable (the server went away, or the caption windows' watchdog shut a stalled connection)
// raises SIGPIPE, whose default ends RVX. While one of these lives, the calling thread holds
// SIGPIPE back, and one raised meanwhile is dropped when it ends: the failed write then reaches
// Xlib as the lost connection it is.
class SigpipeHeldBack {
 public:
  SigpipeHeldBack();
  ~SigpipeHeldBack();
  SigpipeHeldBack(const SigpipeHeldBack&) = delete;
  SigpipeHeldBack& operator=(const SigpipeHeldBack&) = delete;

 private:
  sigset_t previousMask_;
  bool alreadyPending_ = false;  // one raised before is not RVX's to drop
};

}  // namespace rvx
