#include "keeper/devtools_inbox.h"

#include "keeper/devtools_pipe.h"

namespace rvx {

DevToolsInbox::DevToolsInbox(std::function<std::string()> read)
    : reader_([this, read = std::move(read)] {
        DevToolsFramer framer;
        for (;;) {
          const std::string bytes = read();
          std::lock_guard lock(mutex_);
          if (bytes.empty()) {
            waiting_.ended = true;
            arrived_.notify_one();
            return;
          }
          framer.Feed(bytes);
          while (auto message = framer.Next()) waiting_.messages.push_back(std::move(*message));
          arrived_.notify_one();
        }
      }) {}

DevToolsInbox::~DevToolsInbox() { reader_.join(); }

DevToolsInbox::Delivery DevToolsInbox::Wait(std::optional<Clock::time_point> deadline) {
  std::unique_lock lock(mutex_);
  const auto ready = [&] { return waiting_.ended || !waiting_.messages.empty(); };
  if (deadline)
    arrived_.wait_until(lock, *deadline, ready);
  else
    arrived_.wait(lock, ready);
  Delivery delivery;
  delivery.messages.swap(waiting_.messages);
  delivery.ended = waiting_.ended;
  return delivery;
}

}  // namespace rvx
