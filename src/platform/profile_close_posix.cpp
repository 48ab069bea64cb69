// Asking the browser named by a profile's lock to quit. A lock left behind by a
// browser that crashed may name a pid that now belongs to an unrelated program,
// so only a process whose own command line names the profile gets the signal.
// Between reading the command line and sending the signal the process may end
// and its pid go to another one; a pidfd holds on to the process that was checked,
// so the signal reaches it or no one.
#include "platform/profile_close.h"

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>

#include "platform/profile_lock.h"

namespace rvx {

static bool StartedOnProfile(pid_t pid, const std::string& profileFolder) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
  const std::string commandLine((std::istreambuf_iterator<char>(file)),
                                std::istreambuf_iterator<char>());
  const std::string profileSwitch = "--user-data-dir=" + profileFolder;
  // The arguments are separated by NUL characters, the last one included.
  for (size_t start = 0, end; start < commandLine.size(); start = end + 1) {
    end = commandLine.find('\0', start);
    if (end == std::string::npos) end = commandLine.size();
    if (commandLine.compare(start, end - start, profileSwitch) == 0) return true;
  }
  return false;
}

bool AskProcessStartedOnProfileToQuit(pid_t pid, const std::string& profileFolder,
                                      const std::function<void()>& onceChecked) {
  if (pid <= 0) return false;
  const int pinned = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (pinned < 0) {
    // Kernels before 5.3, or a sandbox that refuses pidfds: the check and the signal stay apart.
    if (errno != ENOSYS && errno != EPERM) return false;
    if (!StartedOnProfile(pid, profileFolder)) return false;
    if (onceChecked) onceChecked();
    return ::kill(pid, SIGTERM) == 0;
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{pinned};
  // The command line is read by pid. Should the pinned process end meanwhile, that pid may name
  // another process already; a pinned process still alive afterwards shows the pid was its own
  // all along.
  if (!StartedOnProfile(pid, profileFolder)) return false;
  if (onceChecked) onceChecked();
  if (::syscall(SYS_pidfd_send_signal, pinned, 0, nullptr, 0) != 0) return false;
  return ::syscall(SYS_pidfd_send_signal, pinned, SIGTERM, nullptr, 0) == 0;
}

bool AskBrowserOfProfileToQuit(const std::string& profileFolder) {
  const std::optional<pid_t> holder = ProfileLockHolder(profileFolder);
  return holder && AskProcessStartedOnProfileToQuit(*holder, profileFolder);
}

}  // namespace rvx
