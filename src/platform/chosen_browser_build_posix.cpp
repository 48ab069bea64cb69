#include "platform/chosen_browser_build.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "core/browser_build.h"

namespace rvx {
namespace {

namespace fs = std::filesystem;

// The program file a name without "/" starts: the first executable of that name on PATH.
std::string FoundOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string_view folders = path ? path : "";
  while (true) {
    const size_t colon = folders.find(':');
    const std::string_view folder = folders.substr(0, colon);
    const std::string candidate = (folder.empty() ? "." : std::string(folder)) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    if (colon == std::string_view::npos) return {};
    folders.remove_prefix(colon + 1);
  }
}

}  // namespace

bool ChosenBrowserIsChromium(const std::string& browserPath) {
  const std::string program =
      browserPath.find('/') == std::string::npos ? FoundOnPath(browserPath) : browserPath;
  std::error_code error;
  const fs::path resolved = program.empty() ? fs::path() : fs::canonical(program, error);
  return IsChromiumBuild(browserPath, error ? std::string() : resolved.string());
}

}  // namespace rvx
