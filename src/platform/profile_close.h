// Closing the browser that runs on a profile folder without seeing its windows,
// for sessions where they are hidden from RVX (Wayland without XWayland).
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace rvx {

// Sends SIGTERM, which Chrome treats as a normal quit, to the live process on this host that holds
// the profile's lock and was started on that profile (its command line has
// "--user-data-dir=<profileFolder>"). True when it was asked; false when no such process runs.
bool AskBrowserOfProfileToQuit(const std::string& profileFolder);

// The same for process `pid`: SIGTERM when its command line names the profile, and only to the
// process whose command line was read, even when it ends and its pid is given to another process
// in between (where the kernel offers pidfds). `onceChecked` runs after the command line was read
// and before the signal, for tests that reuse the pid there.
bool AskProcessStartedOnProfileToQuit(pid_t pid, const std::string& profileFolder,
                                      const std::function<void()>& onceChecked = {});

}  // namespace rvx
