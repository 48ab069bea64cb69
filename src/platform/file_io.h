// Whether a file or folder exists, reading a whole file and replacing a file without ever leaving it half
// written. Errors name the path and the system's reason.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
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

// A program's own files in a folder that others may write to (the keeper's lock, status, log and
// hand-off note in a team's shared data folder), where another member may have put a link to a
// file of the user's elsewhere, or a named pipe whose opening would wait for ever. These calls
// never follow a link at the path and never wait for a pipe: they take a regular file only. A
// link is replaced by a file of the program's own when written, never written through; anything
// else that is not a regular file (a folder, a named pipe, a device) is left alone, and
// NotARegularFile says what it is and what to do. Other failures throw std::runtime_error with
// the path and the system's reason, as the calls above do. The settings file is no such file: the
// user may keep it elsewhere through a link on purpose (see ReplaceFileAtomically).
class NotARegularFile : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What was at the path before a write: a regular file or nothing, or a link that the write
// replaced with a file of its own (worth a word in a log: someone put it there).
enum class OwnFileWrite { Written, LinkReplaced };

// The file's bytes, or nothing when nothing is at the path; a link (even to a file) and anything
// else that is not a regular file throw NotARegularFile; above kReadFileLimit, std::runtime_error.
std::optional<std::string> ReadOwnFileIfExists(const std::string& path);

// Replaces the file as ReplaceFileAtomically does (a temporary file renamed over the path, which
// replaces a link itself, never its target), creating missing parent folders. The new file keeps
// the mode of the regular file of the user's it replaces; one that replaces a link, another
// user's file or nothing is readable by its owner only.
OwnFileWrite ReplaceOwnFile(const std::string& path, std::string_view bytes);

// Adds the bytes at the end of the file, creating it (readable by its owner only) when it is
// missing; other programs may read, write and remove the file meanwhile. Not flushed to disk: for
// logs, whose last lines may be lost with the machine. A link at the path is replaced by a new
// file that holds the bytes.
OwnFileWrite AppendToOwnFile(const std::string& path, std::string_view bytes);

// Creates the folder and any missing parent, each one created readable by its owner only (0700
// on POSIX; on Windows a new folder takes the parent's permissions, which in a user's own folders
// are the user's). A folder already there is left as it is. Throws std::runtime_error naming the
// folder and the reason when it cannot be made (something else in its place, no permission).
void CreatePrivateFolder(const std::string& path);

// Creates a new file holding the bytes, readable by its owner only; false, with nothing written,
// when anything is at the path already (a file, a link, a folder), so no file is ever replaced.
// A failed write removes the file again and throws std::runtime_error.
bool CreateNewOwnFile(const std::string& path, std::string_view bytes);

// Adds the bytes at the end of an existing own file as one whole: either all of them are there or,
// after a failure (a full disk), none, as the file is cut back to its old length; the bytes go to
// the system in one write. A reader of the file meanwhile sees the old end or the new one. False,
// with nothing written, when no file is at the path (someone removed it). A link or anything else
// that is not a regular file throws NotARegularFile and is left alone (never replaced: the file
// is one the caller built up and must not start afresh unseen); other failures throw
// std::runtime_error. Not flushed to disk.
bool AppendWholeToOwnFile(const std::string& path, std::string_view bytes);

// What the path holds when that is neither a regular file nor nothing, seen without following a
// link: "a symbolic link", "a folder", "a named pipe (FIFO)" and the like. Nothing for a regular
// file, for nothing at all, and when the path cannot be looked at.
std::optional<std::string> NonFileAt(const std::string& path);

// NotARegularFile's words for such a path, with what to do.
inline std::string NotARegularFileText(std::string_view what, const std::string& path, std::string_view kind) {
  return std::string(what) + " " + path + ": it is " + std::string(kind) +
         ", not a regular file, and is left alone. Remove it (someone with access to the folder may have "
         "put it there), and a regular file takes its place.";
}

}  // namespace rvx
