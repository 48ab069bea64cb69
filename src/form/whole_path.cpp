#include "form/whole_path.h"

#include <string_view>

namespace rvx {
namespace {

constexpr std::string_view kStart = "\u2068";
constexpr std::string_view kEnd = "\u2069";

// Trailing and leading spaces around a path moved to its own line stay with the text they follow.
void AddLine(std::vector<MessageLine>& lines, std::string_view text, bool keepWhole) {
  lines.push_back({std::string(text), keepWhole});
}

}  // namespace

std::string WholePath(const std::string& path) { return std::string(kStart) + path + std::string(kEnd); }

std::string PlainMessage(const std::string& message) {
  std::string plain;
  plain.reserve(message.size());
  for (std::size_t at = 0; at < message.size();) {
    const std::string_view rest = std::string_view(message).substr(at);
    if (rest.starts_with(kStart) || rest.starts_with(kEnd)) {
      at += kStart.size();
      continue;
    }
    plain += message[at++];
  }
  return plain;
}

std::vector<MessageLine> MessageLines(const std::string& message) {
  std::vector<MessageLine> lines;
  std::string_view text = message;
  while (true) {
    const std::size_t newline = text.find('\n');
    const std::string_view line = text.substr(0, newline);
    // The line's pieces: text before a path, the path, and so on.
    std::string_view rest = line;
    bool any = false;
    while (true) {
      const std::size_t start = rest.find(kStart);
      const std::size_t end = start == std::string_view::npos ? start : rest.find(kEnd, start);
      if (end == std::string_view::npos) break;
      const std::string_view before = rest.substr(0, start);
      // Leading spaces (an indented list of places) stay with the path.
      if (before.find_first_not_of(' ') != std::string_view::npos) AddLine(lines, PlainMessage(std::string(before)), false);
      const std::string indent(before.find_first_not_of(' ') == std::string_view::npos ? before.size() : 0, ' ');
      AddLine(lines, indent + PlainMessage(std::string(rest.substr(start + kStart.size(), end - start - kStart.size()))),
              true);
      rest = rest.substr(end + kEnd.size());
      any = true;
    }
    if (!any || !rest.empty()) AddLine(lines, PlainMessage(std::string(rest)), false);
    if (newline == std::string_view::npos) break;
    text = text.substr(newline + 1);
  }
  return lines;
}

}  // namespace rvx
