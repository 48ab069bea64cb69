#include "platform/app_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "core/settings_folder_failure.h"
#include "core/system_failure.h"
#include "platform/data_folder_choice.h"

namespace rvx {
namespace fs = std::filesystem;

static std::string ReadExecutablePath() {
  std::error_code error;
  fs::path path = fs::read_symlink("/proc/self/exe", error);
  if (error)
    throw SystemFailure("Cannot find the path of the running program (/proc/self/exe): " + error.message(),
                        FailedStep::ReadFile, "/proc/self/exe", FailureCause::SystemError, ErrorCodes::Posix,
                        error.value(), error.message());
  return path.string();
}

// Read once: the data folder, the settings file's name, the window module and the keeper all
// ask for it, and a program file replaced while RVX runs (an upgrade) keeps its first path.
std::string ExecutablePath() {
  static const std::string path = ReadExecutablePath();
  return path;
}

static std::string WithSeparator(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// Whether the running user may keep data in the folder: may write there, and no one outside the
// user's side may.
static bool KeepsTheUsersData(const fs::path& folder) {
  struct stat info;
  if (stat(folder.c_str(), &info) != 0 || access(folder.c_str(), W_OK) != 0) return false;
  std::vector<gid_t> groups(static_cast<size_t>(std::max(getgroups(0, nullptr), 0)) + 1);
  const int count = getgroups(static_cast<int>(groups.size() - 1), groups.data());
  if (count < 0) return false;
  groups.resize(static_cast<size_t>(count));
  groups.push_back(getegid());
  return OnlyTheUsersSideMayWrite({info.st_uid, info.st_gid, info.st_mode}, geteuid(), groups);
}

std::string DataFolder() {
  const fs::path executableFolder = fs::path(ExecutablePath()).parent_path();
  if (KeepsTheUsersData(executableFolder)) return WithSeparator(executableFolder.string());

  // Installed system-wide, or in a folder that others may write to: keep settings and profile with
  // the user's configuration.
  fs::path config;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
    config = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home)
    config = fs::path(home) / ".config";
  else
    throw NoSettingsFolder("Cannot choose a folder for the settings: " + executableFolder.string() +
                               " is not writable or others may write to it, and HOME is not set",
                           executableFolder.string(), "HOME");
  // Created by the first save; reading a missing folder gives the defaults.
  return WithSeparator((config / "RVX").string());
}

std::string SettingsFilePath(const std::string& dataFolder) {
  return dataFolder + fs::path(ExecutablePath()).stem().string() + ".ini";
}

std::string DefaultChromePath() {
  static const char* const candidates[] = {"/usr/bin/google-chrome-stable", "/usr/bin/google-chrome",
                                           "/usr/bin/chromium", "/usr/bin/chromium-browser"};
  for (const char* candidate : candidates)
    if (access(candidate, X_OK) == 0) return candidate;
  return candidates[0];
}

}  // namespace rvx
