// The profile's release watched with inotify (the lock link's removal or replacement) and a pidfd
// (the holder's end: a browser that ends on SIGTERM leaves its lock behind).
#include "platform/profile_release_watch.h"

#include <sys/inotify.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/profile_lock.h"

namespace rvx {

bool ProfileReleaseWatch::ArmAndLook(const std::string& profileFolder) {
  Disarm();
  folderChanges_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (folderChanges_ >= 0 &&
      inotify_add_watch(folderChanges_, profileFolder.c_str(),
                        IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CREATE | IN_DELETE_SELF |
                            IN_MOVE_SELF | IN_ONLYDIR) < 0) {
    ::close(folderChanges_);
    folderChanges_ = -1;
  }
  const std::optional<pid_t> holder = ProfileLockHolder(profileFolder);
  if (!holder) {
    Disarm();
    return false;
  }
  holder_ = static_cast<int>(::syscall(SYS_pidfd_open, *holder, 0));
  return true;
}

std::vector<pollfd> ProfileReleaseWatch::Descriptors() const {
  std::vector<pollfd> descriptors;
  for (const int fd : {folderChanges_, holder_})
    if (fd >= 0) descriptors.push_back({fd, POLLIN, 0});
  return descriptors;
}

void ProfileReleaseWatch::Disarm() {
  for (int* fd : {&folderChanges_, &holder_})
    if (*fd >= 0) {
      ::close(*fd);
      *fd = -1;
    }
}

}  // namespace rvx
