// Whether a file or folder exists, reading a whole file and replacing a file without ever leaving it half
// written. Errors name the path and the system's reason.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rvx {

// The largest file ReadFileIfExists reads: a real settings file is a few KB.
inline constexpr std::size_t kReadFileLimit = std::size_t{16} << 20;

// The file's bytes, or nothing when no file exists at the path. Any other
// failure (a folder, a FIFO or device, a file above kReadFileLimit, no permission,
// a read error) throws std::runtime_error at once.
std::optional<std::string> ReadFileIfExists(const std::string& path);

// Whether the path names an existing file (false for a folder), or folder; any
// failure to look says no. The path's bytes go to the system as they are.
bool IsExistingFile(const std::string& path);
bool IsExistingFolder(const std::string& path);

// Writes the bytes to a temporary file in the same folder, flushes it to disk and
// renames it over the path, creating missing parent folders first. A path that
// is a symbolic link is saved through: the file its links end in is replaced and
// the link stays; when that file's folder does not exist (a drive that is not
// mounted), the save fails naming the target. The new file
// keeps the old one's mode, owner and group (owner and group as far as allowed);
// a new file is readable by its owner only. On failure the old file is untouched,
// the temporary file is gone and std::runtime_error is thrown. Temporary files
// that saves of the same path left behind when their process died are removed
// once they are ten minutes old.
void ReplaceFileAtomically(const std::string& path, std::string_view bytes);

// Adds the bytes at the end of the file, creating it (readable by its owner only) when it is
// missing; other programs may read, write and remove the file meanwhile. Not flushed to disk:
// for logs, whose last lines may be lost with the machine. Throws std::runtime_error with the
// path and the system's reason.
void AppendToFile(const std::string& path, std::string_view bytes);

}  // namespace rvx
