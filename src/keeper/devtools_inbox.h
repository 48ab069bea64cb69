// The messages of a DevTools pipe, read on a thread of their own: reading blocks
// on both platforms, and whoever speaks over the pipe must also act when a
// deadline passes with nothing read.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace rvx {

class DevToolsInbox {
 public:
  using Clock = std::chrono::steady_clock;

  // What one wait brought: the whole messages that came, oldest first, and
  // whether the pipe has ended after them.
  struct Delivery {
    std::deque<std::string> messages;
    bool ended = false;
  };

  // Starts reading with `read`, which blocks until bytes come and returns none
  // once the pipe has ended.
  explicit DevToolsInbox(std::function<std::string()> read);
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
  std::thread reader_;
};

}  // namespace rvx
