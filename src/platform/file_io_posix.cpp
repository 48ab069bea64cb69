// Whole-file reads and atomic replacement with POSIX calls.
#include "platform/file_io.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "core/system_failure.h"
#include "platform/system_error_text_posix.h"

namespace rvx {
namespace fs = std::filesystem;
namespace {

[[noreturn]] void Fail(FailedStep step, const std::string& path, FailureCause cause, const std::string& reason,
                       int error = 0) {
  throw SystemFailure(std::string(FailedStepWords(step)) + " " + path + ": " + reason, step, path, cause,
                      ErrorCodes::Posix, error, reason);
}

[[noreturn]] void Fail(FailedStep step, const std::string& path, int error) {
  Fail(step, path, FailureCause::SystemError, SystemErrorText(error), error);
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() { ::close(fd_); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Closes the descriptor and removes the temporary file unless released.
class TemporaryFile {
 public:
  TemporaryFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~TemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  int Close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }
  void Release() { path_.clear(); }

 private:
  int fd_;
  std::string path_;
};

// A settings file kept elsewhere through a symbolic link stays there: the file the links end in is
// what gets replaced, as a write in place would, even where it does not exist yet (a dangling link).
// The path itself when it is no link.
std::string FinalLinkTarget(const std::string& path) {
  std::string current = path;
  // The kernel's own limit on the links one lookup follows.
  for (int hop = 0; hop < 40; ++hop) {
    struct stat info;
    if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
    std::string text(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : PATH_MAX), '\0');
    const ssize_t length = ::readlink(current.c_str(), text.data(), text.size());
    if (length < 0) Fail(FailedStep::SaveFile, path, errno);
    text.resize(static_cast<std::size_t>(length));
    current = text.starts_with('/') ? text : (fs::path(current).parent_path() / text).string();
  }
  Fail(FailedStep::SaveFile, path, ELOOP);
}

TemporaryFile CreateTemporaryBeside(const std::string& path, const std::string& shownPath) {
  static std::atomic<unsigned> counter{0};
  const fs::path target(path);
  for (int attempt = 0;; ++attempt) {
    std::string name = (target.parent_path() /
                        ("." + target.filename().string() + "." + std::to_string(::getpid()) + "." +
                         std::to_string(counter++) + ".tmp"))
                           .string();
    // Owner only until it has the old file's mode: the file holds the deploy ID.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) return TemporaryFile(fd, std::move(name));
    if (errno != EEXIST || attempt == 100) Fail(FailedStep::SaveFile, shownPath, errno);
  }
}

// The process of a temporary file's name part "<pid>.<counter>" (see CreateTemporaryBeside), or 0
// when the text is no such part.
pid_t ProcessOfTemporary(std::string_view text) {
  const auto whole = [](std::string_view digits, auto& number) {
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    return error == std::errc() && end == digits.data() + digits.size();
  };
  const std::size_t dot = text.find('.');
  pid_t pid = 0;
  unsigned counter = 0;
  if (dot == std::string_view::npos || !whole(text.substr(0, dot), pid) ||
      !whole(text.substr(dot + 1), counter))
    return 0;
  return pid;
}

// How old a temporary file must be before a save may take it for a leftover. A process id is no
// proof alone: a save in another PID namespace (a container sharing the folder) has an id that
// means nothing here, and ids are reused.
constexpr std::chrono::minutes kStaleTemporaryAge{10};

// A save killed midway leaves its temporary file behind; the ones older than kStaleTemporaryAge
// whose process no longer exists are removed. Failures change nothing here.
void RemoveStaleTemporaries(const std::string& target) {
  const fs::path path(target);
  const std::string prefix = "." + path.filename().string() + ".";
  constexpr std::string_view suffix = ".tmp";
  std::error_code error;
  fs::directory_iterator entry(path.parent_path().empty() ? fs::path(".") : path.parent_path(),
                               error);
  for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (!name.starts_with(prefix) || !name.ends_with(suffix)) continue;
    const pid_t pid = ProcessOfTemporary(std::string_view(name).substr(
        prefix.size(), name.size() - prefix.size() - suffix.size()));
    if (pid <= 0) continue;
    std::error_code timeError;
    const fs::file_time_type written = fs::last_write_time(entry->path(), timeError);
    if (timeError || fs::file_time_type::clock::now() - written < kStaleTemporaryAge) continue;
    if (::kill(pid, 0) != 0 && errno == ESRCH) ::unlink(entry->path().c_str());
  }
}

// The whole of the open regular file.
std::string ReadAll(int fd, const struct stat& info, const std::string& path) {
  const std::string tooLarge = "larger than " + std::to_string(kReadFileLimit >> 20) + " MiB";
  if (static_cast<std::uintmax_t>(info.st_size) > kReadFileLimit)
    Fail(FailedStep::ReadFile, path, FailureCause::TooLarge, tooLarge);
  std::string bytes;
  bytes.reserve(info.st_size);
  char buffer[65536];
  for (;;) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count == 0) break;
    if (count < 0) {
      if (errno == EINTR) continue;
      Fail(FailedStep::ReadFile, path, errno);
    }
    // The file may grow while it is read.
    if (bytes.size() + count > kReadFileLimit) Fail(FailedStep::ReadFile, path, FailureCause::TooLarge, tooLarge);
    bytes.append(buffer, count);
  }
  return bytes;
}

// What a path that is no regular file holds.
std::string KindOfNonFile(mode_t mode) {
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a named pipe (FIFO)";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "something else";
}

[[noreturn]] void FailNotRegular(FailedStep step, const std::string& path, mode_t mode) {
  throw NotARegularFile(NotARegularFileText(FailedStepWords(step), path, KindOfNonFile(mode)));
}

// An own file that would not open: NotARegularFile when the path holds no regular file (a link
// refused by O_NOFOLLOW, a FIFO without a reader refused by O_NONBLOCK), else the system's reason.
[[noreturn]] void FailOwnOpen(FailedStep step, const std::string& path, int error) {
  struct stat info;
  if (::lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) FailNotRegular(step, path, info.st_mode);
  Fail(step, path, error);
}

void CreateParentFolders(const std::string& path) {
  const fs::path folder = fs::path(path).parent_path();
  if (folder.empty()) return;
  std::error_code error;
  fs::create_directories(folder, error);
  if (error)
    throw SystemFailure("Cannot save " + path + ": cannot create the folder " + folder.string() + ": " +
                            SystemErrorText(error.value()),
                        FailedStep::CreateFolder, folder.string(), FailureCause::SystemError, ErrorCodes::Posix,
                        error.value(), SystemErrorText(error.value()));
}

// Writes the bytes into the temporary file, flushes it to disk and renames it over target.
void WriteAndRename(TemporaryFile& temporary, const std::string& target, const std::string& shownPath,
                    std::string_view bytes) {
  for (std::size_t written = 0; written < bytes.size();) {
    const ssize_t count = ::write(temporary.fd(), bytes.data() + written, bytes.size() - written);
    if (count < 0) {
      if (errno == EINTR) continue;
      Fail(FailedStep::SaveFile, shownPath, errno);
    }
    written += count;
  }
  if (::fsync(temporary.fd()) != 0) Fail(FailedStep::SaveFile, shownPath, errno);
  if (temporary.Close() != 0) Fail(FailedStep::SaveFile, shownPath, errno);
  if (::rename(temporary.path().c_str(), target.c_str()) != 0) Fail(FailedStep::SaveFile, shownPath, errno);
  temporary.Release();

  // Makes the rename itself durable; the new file is in place already, so a
  // failure here changes nothing the caller could act on.
  const fs::path folder = fs::path(target).parent_path();
  const int folderFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd >= 0) {
    ::fsync(folderFd);
    ::close(folderFd);
  }
}

}  // namespace

std::optional<std::string> ReadFileIfExists(const std::string& path) {
  // Without O_NONBLOCK, opening a FIFO would wait for a writer for ever.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    Fail(FailedStep::ReadFile, path, errno);
  }
  const Descriptor file(fd);
  struct stat info;
  if (::fstat(fd, &info) != 0) Fail(FailedStep::ReadFile, path, errno);
  if (S_ISDIR(info.st_mode)) Fail(FailedStep::ReadFile, path, EISDIR);
  if (!S_ISREG(info.st_mode)) Fail(FailedStep::ReadFile, path, FailureCause::NotARegularFile, "not a regular file");
  return ReadAll(fd, info, path);
}

void ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
  const std::string target = FinalLinkTarget(path);
  const fs::path folder = fs::path(target).parent_path();
  if (target != path) {
    // The link stays as it is; its target's folder, on a drive that is not mounted, is not
    // created in the mount point.
    struct stat info;
    if (::stat(folder.empty() ? "." : folder.c_str(), &info) != 0) {
      const int error = errno;
      throw SystemFailure("Cannot save " + path + ": it links to " + target + ", whose folder " +
                              folder.string() + " cannot be reached: " + SystemErrorText(error),
                          FailedStep::SaveFile, target, FailureCause::SystemError, ErrorCodes::Posix, error,
                          SystemErrorText(error));
    }
  } else {
    CreateParentFolders(path);
  }

  RemoveStaleTemporaries(target);
  TemporaryFile temporary = CreateTemporaryBeside(target, path);
  struct stat old;
  if (::stat(target.c_str(), &old) == 0) {
    // Owner and group first, as a change of owner clears the set-ID bits of the mode. Only root
    // may give a file away; anyone else saves a file of their own, which keeps the old group when
    // the saver belongs to it, so a file shared by a team stays the team's.
    if (::fchown(temporary.fd(), old.st_uid, old.st_gid) != 0) {
      if (errno != EPERM) Fail(FailedStep::SaveFile, path, errno);
      if (::fchown(temporary.fd(), static_cast<uid_t>(-1), old.st_gid) != 0 && errno != EPERM)
        Fail(FailedStep::SaveFile, path, errno);
    }
    if (::fchmod(temporary.fd(), old.st_mode & 07777) != 0) Fail(FailedStep::SaveFile, path, errno);
  }

  WriteAndRename(temporary, target, path, bytes);
}

std::optional<std::string> ReadOwnFileIfExists(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    FailOwnOpen(FailedStep::ReadFile, path, errno);
  }
  const Descriptor file(fd);
  struct stat info;
  if (::fstat(fd, &info) != 0) Fail(FailedStep::ReadFile, path, errno);
  if (!S_ISREG(info.st_mode)) FailNotRegular(FailedStep::ReadFile, path, info.st_mode);
  return ReadAll(fd, info, path);
}

OwnFileWrite ReplaceOwnFile(const std::string& path, std::string_view bytes) {
  // Looked at, never opened: the rename below replaces whatever name is there, a link included,
  // and nothing here reads through one.
  struct stat old;
  const bool exists = ::lstat(path.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) Fail(FailedStep::SaveFile, path, errno);
  if (exists && !S_ISREG(old.st_mode) && !S_ISLNK(old.st_mode)) FailNotRegular(FailedStep::SaveFile, path, old.st_mode);
  if (!exists) CreateParentFolders(path);
  RemoveStaleTemporaries(path);
  TemporaryFile temporary = CreateTemporaryBeside(path, path);
  // A file of the user's keeps who may read it; one that another user put there passes nothing on.
  if (exists && S_ISREG(old.st_mode) && old.st_uid == ::geteuid() &&
      ::fchmod(temporary.fd(), old.st_mode & 0777) != 0)
    Fail(FailedStep::SaveFile, path, errno);
  WriteAndRename(temporary, path, path, bytes);
  return exists && S_ISLNK(old.st_mode) ? OwnFileWrite::LinkReplaced : OwnFileWrite::Written;
}

OwnFileWrite AppendToOwnFile(const std::string& path, std::string_view bytes) {
  // O_NONBLOCK: a FIFO without a reader is refused at once rather than waited on (a regular file
  // ignores it).
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) {
    const int error = errno;
    struct stat info;
    if (error == ELOOP && ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
      ReplaceOwnFile(path, bytes);
      return OwnFileWrite::LinkReplaced;
    }
    FailOwnOpen(FailedStep::WriteFile, path, error);
  }
  Descriptor file(fd);
  struct stat info;
  if (::fstat(fd, &info) != 0) Fail(FailedStep::WriteFile, path, errno);
  if (!S_ISREG(info.st_mode)) FailNotRegular(FailedStep::WriteFile, path, info.st_mode);
  while (!bytes.empty()) {
    const ssize_t put = ::write(file.fd(), bytes.data(), bytes.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      Fail(FailedStep::WriteFile, path, errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return OwnFileWrite::Written;
}

void CreatePrivateFolder(const std::string& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return;
    Fail(FailedStep::CreateFolder, path, FailureCause::NotAFolder,
         "something that is no folder is in its place (" + KindOfNonFile(info.st_mode) + ")");
  }
  const std::string parent = fs::path(path).parent_path().string();
  struct stat parentInfo;
  if (!parent.empty() && parent != path && ::stat(parent.c_str(), &parentInfo) != 0 && errno == ENOENT)
    CreatePrivateFolder(parent);
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) Fail(FailedStep::CreateFolder, path, errno);
  if (::stat(path.c_str(), &info) != 0) Fail(FailedStep::CreateFolder, path, errno);
  if (!S_ISDIR(info.st_mode))
    Fail(FailedStep::CreateFolder, path, FailureCause::NotAFolder,
         "something that is no folder is in its place (" + KindOfNonFile(info.st_mode) + ")");
}

bool CreateNewOwnFile(const std::string& path, std::string_view bytes) {
  // O_EXCL fails on anything at the path, a link (even a dangling one) included.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    if (errno == EEXIST) return false;
    Fail(FailedStep::CreateFile, path, errno);
  }
  TemporaryFile file(fd, path);  // removed again unless all of it was written
  for (std::size_t written = 0; written < bytes.size();) {
    const ssize_t count = ::write(file.fd(), bytes.data() + written, bytes.size() - written);
    if (count < 0) {
      if (errno == EINTR) continue;
      Fail(FailedStep::WriteFile, path, errno);
    }
    written += static_cast<std::size_t>(count);
  }
  if (file.Close() != 0) Fail(FailedStep::WriteFile, path, errno);
  file.Release();
  return true;
}

bool AppendWholeToOwnFile(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return false;
    FailOwnOpen(FailedStep::WriteFile, path, errno);
  }
  const Descriptor file(fd);
  struct stat info;
  if (::fstat(fd, &info) != 0) Fail(FailedStep::WriteFile, path, errno);
  if (!S_ISREG(info.st_mode)) FailNotRegular(FailedStep::WriteFile, path, info.st_mode);
  // Only this writer appends, so the length now is where these bytes begin.
  const off_t before = info.st_size;
  for (std::string_view left = bytes; !left.empty();) {
    const ssize_t put = ::write(fd, left.data(), left.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      // A part of the bytes would be half a record to a reader: the disk space it took is given
      // back and the file ends where it ended.
      if (left.size() != bytes.size() && ::ftruncate(fd, before) != 0)
        Fail(FailedStep::WriteFile, path, FailureCause::SystemError,
             SystemErrorText(error) + "; the part written could not be taken back: " + SystemErrorText(errno), error);
      Fail(FailedStep::WriteFile, path, error);
    }
    left.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

std::optional<std::string> NonFileAt(const std::string& path) {
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return std::nullopt;
  return KindOfNonFile(info.st_mode);
}

bool IsExistingFile(const std::string& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

bool IsExistingFolder(const std::string& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

}  // namespace rvx
