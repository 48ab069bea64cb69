#include <string>

#include "platform/environment_variable.h"
#include "platform/obs_config_folder.h"

namespace rvx {

std::string ObsConfigFolder(const std::string& portableFolder) {
  if (!portableFolder.empty()) return portableFolder;
  // As the XDG base directories say: a relative XDG_CONFIG_HOME is ignored.
  const std::string config = EnvironmentVariable("XDG_CONFIG_HOME");
  if (config.starts_with('/')) return config + "/obs-studio";
  const std::string home = EnvironmentVariable("HOME");
  if (home.empty()) return "";
  return home + "/.config/obs-studio";
}

}  // namespace rvx
