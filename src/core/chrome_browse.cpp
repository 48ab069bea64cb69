/*
 * Supplies an open-file dialog with its start folder and its file filter, for Windows or POSIX
 * paths. File and folder checks go through the two callbacks, so nothing here touches the disk
 * itself.
 */
#include "core/chrome_browse.h"

namespace rvx {

std::vector<std::string> StandardChromeFolders(PathStyle style) {
  if (style == PathStyle::Windows)
    return {"C:\\Program Files (x86)\\Google\\Chrome\\Application\\",
            "C:\\Program Files\\Google\\Chrome\\Application\\"};
  return {"/usr/bin/", "/opt/google/chrome/"};
}

ChromeFileFilter ChromeProgramFilter(PathStyle style) {
  if (style == PathStyle::Windows) return {"Google Chrome", {"chrome.exe"}};
  return {"Google Chrome, Chromium",
          {"chrome", "google-chrome", "google-chrome-stable", "chromium", "chromium-browser"}};
}

std::string BrowseStartFolder(std::string_view typedPath, PathStyle style, const PathTest& isFile,
                              const PathTest& isFolder) {
  const std::string path(typedPath);
  if (isFile(path)) {
    // The colon covers drive-relative paths: in "D:chrome.exe" it is found at index 1, and "D:" is
    // returned. A bare file name has no separator and gives an empty folder.
    const std::size_t last = path.find_last_of(style == PathStyle::Windows ? "\\:" : "/");
    return last == std::string::npos ? std::string() : path.substr(0, last + 1);
  }
  const std::vector<std::string> standard = StandardChromeFolders(style);
  for (const std::string& folder : standard)
    if (isFolder(folder)) return folder;
  return standard.back();
}

}  // namespace rvx
