// Browsing for the browser's program: the folder the open-file dialog starts in
// and the files it offers.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/browser_launch.h"

namespace rvx {

// Whether a path names an existing file (false for a folder), or an existing folder.
using PathTest = std::function<bool(const std::string& path)>;

// Where Chrome-family browsers are usually installed, most likely first, each
// ending in its separator.
std::vector<std::string> StandardChromeFolders(PathStyle style);

// The dialog's one filter: its name and the program file names it shows.
struct ChromeFileFilter {
  std::string name;
  std::vector<std::string> fileNames;
};
ChromeFileFilter ChromeProgramFilter(PathStyle style);

// The folder the dialog opens in: the folder of typedPath (up to and including
// its last separator, on Windows also a drive colon) when it names an existing
// file; otherwise the first standard folder that exists, and the last one when
// none does.
std::string BrowseStartFolder(std::string_view typedPath, PathStyle style, const PathTest& isFile,
                              const PathTest& isFolder);

}  // namespace rvx
