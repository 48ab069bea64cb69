/*
 * Finds the caption page in a list of browser arguments and adds the debugging pipe's switch, in
 * both cases taking the first "--" as the end of the switches.
 */
#include "keeper/keeper_launch.h"

#include <algorithm>

namespace rvx {

std::string CaptionPageInArguments(const std::vector<std::string>& arguments) {
  constexpr std::string_view kApp = "--app=";
  const auto end = std::find(arguments.begin(), arguments.end(), "--");
  if (end != arguments.end()) return end + 1 != arguments.end() ? *(end + 1) : std::string();
  for (const std::string& argument : arguments)
    if (argument.rfind(kApp, 0) == 0) return argument.substr(kApp.size());
  if (!arguments.empty() && arguments.front().rfind("-", 0) != 0) return arguments.front();
  return {};
}

std::vector<std::string> WithPipeSwitch(std::vector<std::string> arguments) {
  const auto end = std::find(arguments.begin(), arguments.end(), "--");
  // Without a "--" the iterator is the end of the list, so the switch is appended last.
  arguments.insert(end, "--remote-debugging-pipe");
  return arguments;
}

}  // namespace rvx
