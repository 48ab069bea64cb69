// Showing a notice to the person at the desktop, outside any window of RVX:
// the desktop's notification service on Linux, a notification-area icon with a
// balloon on Windows. Used by the caption keeper only.
//
// A notification service may answer late (one that is busy, or stopped for a
// while), and only its answer tells the id of the notice it shows, which a later
// notice needs to take that one's place. So a notice is handed over at once, and
// its answer is awaited apart from it.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace rvx {

class DesktopNotice {
 public:
  // The desktop's answer to a notice handed over by Show.
  struct Answer {
    std::uint64_t request = 0;           // what Show returned for the notice
    std::optional<std::uint32_t> id;     // the desktop's id of the notice; none when nothing took it
  };

  // Takes the notice down where the desktop keeps it (the notification-area icon on Windows).
  virtual ~DesktopNotice() = default;
  // Hands the notice to the desktop, urgent for a stop, in place of the desktop's notice
  // `replaces` (0: one of its own). Returns at once with the number of the request, never 0;
  // its answer comes through Await (at once where nothing can take it: no service).
  virtual std::uint64_t Show(std::string_view title, std::string_view text, bool urgent,
                             std::uint32_t replaces) = 0;
  // Takes the desktop's notice `id` down. Returns at once.
  virtual void Close(std::uint32_t id) = 0;
  // The answers that have come since the last call, waiting at most `limit` for the first.
  virtual std::vector<Answer> Await(std::chrono::milliseconds limit) = 0;
};

// This platform's desktop notice. Connects to nothing before the first Show. Use it on one
// thread only: the one that made it.
std::unique_ptr<DesktopNotice> MakeDesktopNotice();

}  // namespace rvx
