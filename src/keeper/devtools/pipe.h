// The framing of the browser's debugging pipe: each DevTools message is one
// JSON text ended by a NUL byte. The bytes arrive in pieces of any size; the
// framer hands out whole messages and drops any message above a bound, so a page
// that logs huge texts cannot make RVX hold them.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace rvx {

// Far above any message RVX asks for; console texts of a page can be larger and are dropped.
inline constexpr std::size_t kDevToolsMessageLimit = std::size_t{4} << 20;

class DevToolsFramer {
 public:
  explicit DevToolsFramer(std::size_t limit = kDevToolsMessageLimit) : limit_(limit) {}

  // Takes the next bytes read from the pipe.
  void Feed(std::string_view bytes);
  // The next whole message, oldest first.
  std::optional<std::string> Next();
  // How many messages were dropped for their size.
  std::size_t dropped() const { return dropped_; }

 private:
  std::size_t limit_;
  std::string partial_;
  bool skipping_ = false;  // inside a message that is too large, until its NUL
  std::deque<std::string> ready_;
  std::size_t dropped_ = 0;
};

// One message as written to the pipe.
inline std::string FrameDevToolsMessage(std::string_view json) {
  std::string framed(json);
  framed.push_back('\0');
  return framed;
}

}  // namespace rvx
