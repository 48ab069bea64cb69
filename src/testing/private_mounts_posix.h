// Mounts of a test's own, for a forked child of a test program: a small tmpfs that fills up, a
// folder made read-only. Without root the child takes a user namespace too, where the system
// allows one; root ignores a folder's modes, but not a read-only mount, so the same tests run
// either way. The machine's own mounts are never touched.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <string>

namespace rvx::testing {

// Whether the calling process, which must have a single thread (a forked child), now has mounts of
// its own; false where the system allows no namespace (the test then skips).
inline bool EnterPrivateMounts() {
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  if (uid != 0) {
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    auto write = [](const char* path, const std::string& text) {
      const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
      if (fd < 0) return false;
      const bool done = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
      ::close(fd);
      return done;
    };
    write("/proc/self/setgroups", "deny");
    if (!write("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1\n") ||
        !write("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n"))
      return false;
  } else if (::unshare(CLONE_NEWNS) != 0) {
    return false;
  }
  return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// A tmpfs of `bytes` on the folder.
inline bool MountSmallDisk(const std::string& folder, std::size_t bytes) {
  return ::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                 ("size=" + std::to_string(bytes) + ",mode=700").c_str()) == 0;
}

// The folder as it is, but read-only for everyone, root included, until Unmount.
inline bool MakeReadOnly(const std::string& folder) {
  return ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
         ::mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

inline bool Unmount(const std::string& folder) { return ::umount2(folder.c_str(), 0) == 0; }

}  // namespace rvx::testing
