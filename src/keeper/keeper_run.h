// The keeper process: RVX started with kKeeperSwitch holds the browser's
// debugging pipe for as long as the browser runs.
#pragma once

#include <string>
#include <vector>

#include "keeper/keeper_session.h"
#include "platform/program_start.h"

namespace rvx {

// Speaks the session over the browser's pipe until the pipe ends, watching the pages at
// captionPage (a later one when handedOver says so) and calling notify for each note; returns
// when the browser has gone.
void RunKeeperSession(PipedProgram& browser, const KeeperSessionTimings& timings,
                      const std::string& captionPage, const KeeperSession::Notify& notify,
                      const KeeperSession::HandedOver& handedOver);

// RVX's keeper mode, with the arguments that follow kKeeperSwitch: the data folder, the quiet
// limit in minutes, the browser's working folder, the browser and its arguments. Takes the
// data folder's keeper lock (waiting a moment for a keeper whose browser is closing); when
// another keeper holds it, starts the browser plainly, since the browser running there takes
// the start over and that keeper watches its new window. Returns the exit status.
int RunKeeper(const std::vector<std::string>& arguments);

}  // namespace rvx
