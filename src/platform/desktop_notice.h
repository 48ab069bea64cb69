// Showing a notice to the person at the desktop, outside any window of RVX:
// the desktop's notification service on Linux, a notification-area icon with a
// balloon on Windows. Used by the caption keeper only.
#pragma once

#include <memory>
#include <string_view>

namespace rvx {

class DesktopNotice {
 public:
  // Takes the notice down where the desktop keeps it (the notification-area icon on Windows).
  virtual ~DesktopNotice() = default;
  // Shows the notice in place of the one this object showed before; urgent for a stop. Takes a
  // moment at most (a desktop without a notification service answers nothing); false when no
  // service took the notice.
  virtual bool Show(std::string_view title, std::string_view text, bool urgent) = 0;
};

// This platform's desktop notice. Connects to nothing before the first Show. Use it on one
// thread only: the one that made it.
std::unique_ptr<DesktopNotice> MakeDesktopNotice();

}  // namespace rvx
