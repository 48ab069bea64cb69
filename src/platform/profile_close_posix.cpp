// Asking the browser named by a profile's lock to quit. A lock left behind by a
// browser that crashed may name a pid that now belongs to an unrelated program,
// so only a process whose own command line names the profile gets the signal.
#include "platform/profile_close.h"

#include <signal.h>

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

bool AskBrowserOfProfileToQuit(const std::string& profileFolder) {
  const std::optional<pid_t> holder = ProfileLockHolder(profileFolder);
  if (!holder || !StartedOnProfile(*holder, profileFolder)) return false;
  return kill(*holder, SIGTERM) == 0;
}

}  // namespace rvx
