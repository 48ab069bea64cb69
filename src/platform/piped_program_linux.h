// The browser's end of the DevTools pipe on Linux, as the piped start and the keeper that takes
// the browser over both hold it. Internal to src/platform.
#pragma once

#include <sys/types.h>

#include <memory>

#include "platform/program_start.h"

namespace rvx::program_spawn {

// The child `child`, written to on toChild and read from on fromChild; wakeRead and wakeWrite
// are a pipe of RVX's own, written to stop the reading. Owns the four descriptors.
std::unique_ptr<PipedProgram> MakePipedProgram(pid_t child, int toChild, int fromChild, int wakeRead,
                                               int wakeWrite);

}  // namespace rvx::program_spawn
