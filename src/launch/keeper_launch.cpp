#include "launch/keeper_launch.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <exception>

#include "core/browser_launch.h"
#include "keeper/report/status_file.h"
#include "platform/file_io.h"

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

bool KeepsDrawingWhenCovered(const std::vector<std::string>& browserArguments) {
  return std::find(browserArguments.begin(), browserArguments.end(), kKeepDrawingSwitches[0]) !=
         browserArguments.end();
}

std::vector<std::string> KeeperCommandLine(const KeeperLaunch& launch) {
  std::vector<std::string> line{std::string(kKeeperSwitch), launch.dataFolder,
                                std::to_string(launch.quietMinutes), launch.browserHandOver,
                                launch.browser};
  line.insert(line.end(), launch.browserArguments.begin(), launch.browserArguments.end());
  return line;
}

std::optional<KeeperLaunch> ParseKeeperCommandLine(const std::vector<std::string>& arguments) {
  // The arguments after the switch: each field one place earlier than in KeeperCommandLine.
  if (arguments.size() < kKeeperHandOverArgument + 1) return std::nullopt;
  KeeperLaunch launch;
  launch.dataFolder = arguments[0];
  const std::string& minutes = arguments[1];
  const auto [end, error] =
      std::from_chars(minutes.data(), minutes.data() + minutes.size(), launch.quietMinutes);
  if (error != std::errc() || end != minutes.data() + minutes.size()) return std::nullopt;
  launch.browserHandOver = arguments[kKeeperHandOverArgument - 1];
  launch.browser = arguments[kKeeperHandOverArgument];
  launch.browserArguments.assign(arguments.begin() + kKeeperHandOverArgument + 1, arguments.end());
  return launch;
}

// How long a noted hand-off waits for its window.
constexpr std::time_t kHandOffLife = 60;

// The note is a file of the keepers' own (platform/file_io.h): a link in its place is replaced,
// never written through nor read.
void NoteHandOff(const std::string& dataFolder) {
  try {
    ReplaceOwnFile(dataFolder + std::string(kKeeperHandOffFile), std::to_string(std::time(nullptr)));
  } catch (const std::exception&) {
  }
}

bool TakeHandOff(const std::string& dataFolder) {
  const std::string path = dataFolder + std::string(kKeeperHandOffFile);
  try {
    const std::optional<std::string> note = ReadOwnFileIfExists(path);
    if (!note || note->empty()) return false;
    ReplaceOwnFile(path, "");
    std::time_t noted = 0;
    const auto [end, error] = std::from_chars(note->data(), note->data() + note->size(), noted);
    const std::time_t now = std::time(nullptr);
    return error == std::errc() && noted <= now && now - noted <= kHandOffLife;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace rvx
