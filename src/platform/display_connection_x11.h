// The X display of the session as the X11 files of the platform reach it.
#pragma once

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

}  // namespace rvx
