// Closing the browser that runs on a profile folder without seeing its windows,
// for sessions where they are hidden from RVX (Wayland without XWayland).
#pragma once

#include <string>

namespace rvx {

// Sends SIGTERM, which Chrome treats as a normal quit, to the live process on this host that holds
// the profile's lock and was started on that profile (its command line has
// "--user-data-dir=<profileFolder>"). True when it was asked; false when no such process runs.
bool AskBrowserOfProfileToQuit(const std::string& profileFolder);

}  // namespace rvx
