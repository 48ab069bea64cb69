/*
 * Cuts complete lines off the front of a buffer the caller keeps filling, leaving the unfinished
 * rest.
 */
#include "testing/take_line.h"

namespace rvx::testing {

std::optional<std::string> TakeLine(std::string& buffered) {
  const size_t end = buffered.find('\n');
  if (end == std::string::npos) return std::nullopt;
  std::string line = buffered.substr(0, end);
  // The break goes too: "a\r\nb" gives "a" and leaves "b".
  buffered.erase(0, end + 1);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace rvx::testing
