/*
 * Feed gathers a message in partial_ across calls and moves it to ready_ when its NUL comes, where
 * Next takes it.
 */
#include "keeper/devtools/pipe.h"

namespace rvx {

void DevToolsFramer::Feed(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\0');
    const std::string_view piece = bytes.substr(0, end);
    if (!skipping_) {
      // Checked before appending, so partial_ never outgrows limit_; skipping_ then keeps the same
      // message from being counted twice.
      if (partial_.size() + piece.size() > limit_) {
        partial_.clear();
        skipping_ = true;
        ++dropped_;
      } else {
        partial_.append(piece);
      }
    }
    if (end == std::string_view::npos) return;
    if (!skipping_) ready_.push_back(std::move(partial_));
    partial_.clear();
    skipping_ = false;
    bytes.remove_prefix(end + 1);
  }
}

std::optional<std::string> DevToolsFramer::Next() {
  if (ready_.empty()) return std::nullopt;
  std::string message = std::move(ready_.front());
  ready_.pop_front();
  return message;
}

}  // namespace rvx
