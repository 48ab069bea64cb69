// Reading a whole file and replacing a file without ever leaving it half
// written. Errors name the path and the system's reason.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rvx {

// The file's bytes, or nothing when no file exists at the path. Any other
// failure (a folder, no permission, a read error) throws std::runtime_error.
std::optional<std::string> ReadFileIfExists(const std::string& path);

// Writes the bytes to a temporary file in the same folder, flushes it to disk and
// renames it over the path, creating missing parent folders first. On failure the
// old file is untouched, the temporary file is gone and std::runtime_error is thrown.
void ReplaceFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace rvx
