// Whether a running browser holds a browser profile folder.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace rvx {

// The live process on this host that holds the profile's lock, if any; one that has ended and
// waits for its parent to collect it holds nothing.
std::optional<pid_t> ProfileLockHolder(const std::string& profileFolder);

// True while a live process on this host holds the profile's lock (Chrome's "SingletonLock" link,
// which names "host-pid"); a missing, stale or foreign lock does not hold it.
bool BrowserHoldsProfile(const std::string& profileFolder);

}  // namespace rvx
