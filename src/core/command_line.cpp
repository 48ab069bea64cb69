#include "core/command_line.h"

namespace rvx {

static bool IsBlank(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code >= 1 && code <= 32;
}

std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> arguments;
  std::size_t at = 0;
  const auto more = [&] { return at < line.size() && line[at] != '\0'; };
  for (;;) {
    for (;;) {
      while (more() && IsBlank(line[at])) ++at;
      if (line.substr(at, 2) != "\"\"") break;
      at += 2;
    }
    std::string argument;
    while (more() && !IsBlank(line[at])) {
      if (line[at] != '"') {
        argument += line[at++];
        continue;
      }
      ++at;
      while (more() && line[at] != '"') argument += line[at++];
      if (more()) ++at;
    }
    // Only a lone quote at the very end gives an empty argument: it ends the line.
    if (argument.empty()) return arguments;
    arguments.push_back(std::move(argument));
  }
}

}  // namespace rvx
