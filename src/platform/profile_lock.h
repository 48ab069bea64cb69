// Whether a running browser holds a browser profile folder.
#pragma once

#include <string>

namespace rvx {

// True while a live process on this host holds the profile's lock (Chrome's "SingletonLock" link,
// which names "host-pid"); a missing, stale or foreign lock does not hold it.
bool BrowserHoldsProfile(const std::string& profileFolder);

}  // namespace rvx
