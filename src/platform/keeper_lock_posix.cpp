// flock ends with the process that holds it, however it ends, so a killed keeper leaves no
// stale lock behind.
#include "platform/keeper_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace rvx {

bool TakeKeeperLock(const std::string& path) {
  const int file = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (file < 0)
    throw std::runtime_error("Cannot open the lock file \"" + path + "\": " + std::strerror(errno));
  if (flock(file, LOCK_EX | LOCK_NB) == 0) return true;  // held until the process ends
  close(file);
  return false;
}

bool KeeperHoldsLock(const std::string& path) {
  const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return errno != ENOENT;
  // A shared lock is refused only while a keeper holds its exclusive one; one that is taken is
  // let go at once with the file.
  int refused;
  while ((refused = flock(file, LOCK_SH | LOCK_NB)) != 0 && errno == EINTR) {
  }
  close(file);
  return refused != 0;
}

}  // namespace rvx
