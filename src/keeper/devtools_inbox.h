// The messages of a DevTools pipe, read on a thread of their own: reading blocks
// on both platforms, and whoever speaks over the pipe must also act when a
// deadline passes with nothing read. What waits to be taken is bounded: a page
// that floods reports (hundreds of thousands of binding calls or console lines)
// loses them past the bound, while the browser's replies and its word on targets
// and pages always get through.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace rvx {

// The bytes of page reports that may wait in the inbox; past it they are dropped. Far above
// what a page reports while its keeper keeps up.
inline constexpr std::size_t kDevToolsInboxChatterLimit = std::size_t{1} << 20;

// Whether the message is a page's own chatter: an event a page can raise at will (a binding
// call, a console line, an uncaught exception), which may be dropped in a flood. A reply to a
// command (it has an "id") and every other event are not; nor is any message that is not JSON
// worth keeping, so such a message counts as chatter.
bool IsPageChatter(std::string_view message);

class DevToolsInbox {
 public:
  using Clock = std::chrono::steady_clock;

  // What one wait brought: the whole messages that came, oldest first, and
  // whether the pipe has ended after them.
  struct Delivery {
    std::deque<std::string> messages;
    bool ended = false;
    std::size_t dropped = 0;  // page chatter dropped since the last wait, the inbox being full
  };

  // Starts reading with `read`, which blocks until bytes come and returns none
  // once the pipe has ended. Page chatter that would make the waiting messages
  // pass chatterLimit bytes is dropped.
  explicit DevToolsInbox(std::function<std::string()> read,
                         std::size_t chatterLimit = kDevToolsInboxChatterLimit);
  // Waits for the reading thread, which ends with the pipe.
  ~DevToolsInbox();
  DevToolsInbox(const DevToolsInbox&) = delete;
  DevToolsInbox& operator=(const DevToolsInbox&) = delete;

  // Waits until a message has come, the pipe has ended or the deadline, where
  // there is one, has passed.
  Delivery Wait(std::optional<Clock::time_point> deadline);

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  Delivery waiting_;
  std::size_t waitingBytes_ = 0;
  std::thread reader_;
};

}  // namespace rvx
