// flock ends with the process that holds it, however it ends, so a killed keeper leaves no
// stale lock behind.
#include "platform/keeper_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "platform/file_io.h"

namespace rvx {
namespace {

constexpr const char* kWhat = "The lock file";

// What the path holds in place of the lock file, after an open that failed or gave the descriptor
// file; nothing when it is a regular file, or nothing is there.
std::optional<std::string> NotALockFile(const std::string& path, int file) {
  struct stat info;
  if (file >= 0 && (::fstat(file, &info) != 0 || S_ISREG(info.st_mode))) return std::nullopt;
  if (const std::optional<std::string> kind = NonFileAt(path)) return NotARegularFileText(kWhat, path, *kind);
  // Opened as no regular file, and replaced since.
  if (file >= 0) return NotARegularFileText(kWhat, path, "something else");
  return std::nullopt;
}

// O_NOFOLLOW: a link is refused (ELOOP), never followed; O_NONBLOCK: a named pipe opens at once
// (or is refused) instead of waiting for its other end.
constexpr int kLockOpen = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;

}  // namespace

bool TakeKeeperLock(const std::string& path) {
  const int file = ::open(path.c_str(), O_RDWR | O_CREAT | kLockOpen, 0600);
  const int error = errno;
  if (const std::optional<std::string> problem = NotALockFile(path, file)) {
    if (file >= 0) ::close(file);
    throw NotARegularFile(*problem);
  }
  if (file < 0)
    throw std::runtime_error("Cannot open the lock file \"" + path + "\": " + std::strerror(error));
  if (flock(file, LOCK_EX | LOCK_NB) == 0) return true;  // held until the process ends
  ::close(file);
  return false;
}

KeeperLockLook LookAtKeeperLock(const std::string& path) {
  const int file = ::open(path.c_str(), O_RDONLY | kLockOpen);
  const int error = errno;
  if (std::optional<std::string> problem = NotALockFile(path, file)) {
    if (file >= 0) ::close(file);
    return {KeeperLockLook::Found::NotAFile, std::move(*problem)};
  }
  if (file < 0) return {error == ENOENT ? KeeperLockLook::Found::Free : KeeperLockLook::Found::Held, {}};
  // A shared lock is refused only while a keeper holds its exclusive one; one that is taken is
  // let go at once with the file.
  int refused;
  while ((refused = flock(file, LOCK_SH | LOCK_NB)) != 0 && errno == EINTR) {
  }
  ::close(file);
  return {refused != 0 ? KeeperLockLook::Found::Held : KeeperLockLook::Found::Free, {}};
}

bool KeeperHoldsLock(const std::string& path) {
  return LookAtKeeperLock(path).found == KeeperLockLook::Found::Held;
}

}  // namespace rvx
