// The tests of other behaviours run on the build's page addresses, which are a
// placeholder unless the build was given the real ones: these drop the warning
// that Show and -auto give of it, so that what the test looks for stands alone.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace rvx {

inline constexpr std::string_view kPlaceholderMark = "is the build's placeholder";

// The messages but the placeholder's (in either language: it names the settings file's [Pages]).
inline std::vector<std::string> WithoutPlaceholderWarning(std::vector<std::string> messages) {
  std::erase_if(messages, [](const std::string& message) {
    return message.find(kPlaceholderMark) != std::string::npos ||
           message.find("ビルド時の仮のもの") != std::string::npos;
  });
  return messages;
}

// A stream's text without the lines that carry it.
inline std::string WithoutPlaceholderWarning(const std::string& text) {
  std::string kept;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view line(text.data() + at, end - at);
    if (line.find(kPlaceholderMark) == std::string_view::npos)
      kept.append(text, at, end + 1 - at);
    at = end + 1;
  }
  return kept;
}

}  // namespace rvx
