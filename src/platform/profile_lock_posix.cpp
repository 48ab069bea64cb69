// Reading the lock a Chrome-family browser keeps in its profile folder while it runs.
#include "platform/profile_lock.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <fstream>
#include <iterator>
#include <string_view>

namespace rvx {

// Whether the process has ended and only waits for its parent to collect it (a zombie). A browser
// that ends on SIGTERM leaves its lock behind, and a busy parent may take a second to collect it;
// the lock is free from its end on.
static bool EndedAwaitingCollection(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  const std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // "pid (name) state ...": the name may hold blanks and parentheses.
  const size_t close = stat.rfind(')');
  if (close == std::string::npos || close + 2 >= stat.size()) return false;
  const char state = stat[close + 2];
  return state == 'Z' || state == 'X';
}

std::optional<pid_t> ProfileLockHolder(const std::string& profileFolder) {
  char target[PATH_MAX];
  const std::string lock = profileFolder + "/SingletonLock";
  const ssize_t length = readlink(lock.c_str(), target, sizeof target - 1);
  if (length <= 0) return std::nullopt;
  const std::string_view holder(target, static_cast<size_t>(length));

  // Host names may hold dashes; the pid follows the last one.
  const size_t dash = holder.rfind('-');
  if (dash == std::string_view::npos) return std::nullopt;
  pid_t pid = 0;
  const std::string_view pidText = holder.substr(dash + 1);
  const auto [end, error] = std::from_chars(pidText.data(), pidText.data() + pidText.size(), pid);
  if (error != std::errc() || end != pidText.data() + pidText.size() || pid <= 0)
    return std::nullopt;

  char host[HOST_NAME_MAX + 1] = {};
  if (gethostname(host, sizeof host - 1) != 0 || holder.substr(0, dash) != host)
    return std::nullopt;
  if (kill(pid, 0) != 0 && errno != EPERM) return std::nullopt;
  if (EndedAwaitingCollection(pid)) return std::nullopt;
  return pid;
}

bool BrowserHoldsProfile(const std::string& profileFolder) {
  return ProfileLockHolder(profileFolder).has_value();
}

}  // namespace rvx
