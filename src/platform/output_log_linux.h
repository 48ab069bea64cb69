// The browser's output log on Linux, which the plain start and the keeper's hand-over give the
// browser for its output: opened so that nothing of another's is written through or waited on,
// kept to its bound, and its last lines read back to tell a browser that ended at its start.
// Internal to src/platform.
#pragma once

#include <sys/types.h>

#include <string>

namespace rvx::program_spawn {

// The output log at `path`, opened for appending (created for the user alone); one past its bound
// is first cut, in place, to its newer half from a line's start, so that an earlier browser still
// writing to it goes on at its end. -1 when it cannot be opened, and when something else stands in
// its place: in a shared data folder a link or a named pipe there is another member's, never to be
// written through or waited on.
int OpenOutputLog(const std::string& path);

// The last lines of what a program wrote to its log from `from` on.
std::string LastOutput(const std::string& log, off_t from);

}  // namespace rvx::program_spawn
