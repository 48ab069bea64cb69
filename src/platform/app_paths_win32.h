// The choice of the data folder on Windows, for a program in any folder.
#pragma once

#include <filesystem>
#include <string>

namespace rvx {

// DataFolder() for a program in `executableFolder`: that folder when it takes new files, else
// "RVX" in the user's roaming data (APPDATA), ending in the separator. Throws std::runtime_error
// when the folder takes no files and APPDATA is not set.
std::string DataFolderFor(const std::filesystem::path& executableFolder);

}  // namespace rvx
