// Starting the browser with a caption keeper, one keeper per data folder.
#pragma once

#include <memory>
#include <string>

#include "core/browser_launch.h"
#include "launch/keeper_launch.h"

namespace rvx {

// A starter that starts the browser (whose arguments carry kDebuggingPipeSwitch) with a caption
// keeper of the order's data folder, which keeps the order's caption page running and reloads it
// when silent for longer than its quiet minutes (0: never), with the keeper's waits. Start returns once the browser has started, without
// waiting for the keeper, and throws what the plain start throws when it cannot start.
// When another keeper holds the folder (after a moment's wait for one whose browser is
// closing), the browser starts plainly: the running browser takes the start over, and its
// keeper is asked to watch the new window. When a browser of the profile that RVX did not start
// still runs, the browser starts plainly too, and Start throws what that means. `endsAtOnce`: as
// for MakeProgramStarter.
std::unique_ptr<ProgramStarter> MakeKeeperStarter(const KeeperOrder& order, bool endsAtOnce,
                                                  const KeeperWaits& waits = {});

// MakeKeeperStarter for each order, for a process that runs on (the settings window) or ends at
// once (-auto). Every start by a person has the rules' own waits; a test passes shorter ones.
KeeperStarterFactory KeeperStarters(bool endsAtOnce, const KeeperWaits& waits = {});

}  // namespace rvx
