// Paths within the window's messages, which the message boxes show whole: a path broken across
// lines cannot be read back or copied as one. The form marks each path it puts in a message; the
// front ends show a marked path on a line of its own that is never wrapped, and copy the message
// without the marks.
#pragma once

#include <string>
#include <vector>

namespace rvx {

// The path between the marks U+2068 and U+2069 (Unicode's first-strong and pop isolates, which
// also keep a path's direction apart from the sentence around it).
std::string WholePath(const std::string& path);

// The message as the user reads and copies it: the marks removed.
std::string PlainMessage(const std::string& message);

// The message's lines, the marks removed; a line that held a marked path is to be shown without
// wrapping. A marked path that shares its line with other text is given one of its own.
struct MessageLine {
  std::string text;
  bool keepWhole = false;
};
std::vector<MessageLine> MessageLines(const std::string& message);

}  // namespace rvx
