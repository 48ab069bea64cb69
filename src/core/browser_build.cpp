/*
 * Recognises a Chromium build by comparing file names, case-sensitively, with two exact spellings.
 */
#include "core/browser_build.h"

namespace rvx {

static bool NamesChromium(std::string_view path) {
  const size_t slash = path.find_last_of('/');
  // A path without a slash is itself the name, so a bare "chromium" matches.
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return name == "chromium" || name == "chromium-browser";
}

bool IsChromiumBuild(std::string_view browserPath, std::string_view resolvedPath) {
  return NamesChromium(browserPath) || NamesChromium(resolvedPath);
}

}  // namespace rvx
