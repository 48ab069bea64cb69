// Starting the browser with a caption keeper, one keeper per data folder.
#pragma once

#include <memory>
#include <string>

#include "core/browser_launch.h"

namespace rvx {

// A starter that starts the browser (whose arguments carry kDebuggingPipeSwitch) with a caption
// keeper of the data folder, which keeps the captions running and reloads a page silent for
// longer than quietMinutes (0: never). Start returns once the browser has started, without
// waiting for the keeper, and throws what the plain start throws when it cannot start.
// When another keeper holds the folder (after a moment's wait for one whose browser is
// closing), the browser starts plainly: the running browser takes the start over, and its
// keeper is asked to watch the new window. When a browser of the profile that RVX did not start
// still runs, the browser starts plainly too, and Start throws what that means. `endsAtOnce`: as
// for MakeProgramStarter.
std::unique_ptr<ProgramStarter> MakeKeeperStarter(const std::string& dataFolder, int quietMinutes,
                                                  bool endsAtOnce);

// MakeKeeperStarter for each data folder and quiet limit, for a process that runs on (the
// settings window) or ends at once (-auto).
KeeperStarterFactory KeeperStarters(bool endsAtOnce);

}  // namespace rvx
