// The browser's end of the DevTools pipe on Windows, as the piped start and the keeper that takes
// the browser over both hold it, and the start of a program on such a pipe. Internal to
// src/platform.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/program_spawn_win32.h"
#include "platform/program_start.h"

namespace rvx::program_spawn {

// A program started with a pipe on its descriptors 3 and 4, and RVX's ends of it.
struct PipedStart {
  PROCESS_INFORMATION process;
  OwnedHandle toProgram;
  OwnedHandle fromProgram;
};

// Starts the program with the pipe on its descriptors 3 and 4; throws as Spawn does.
PipedStart StartWithPipe(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& workingFolder);

// The started program, written to on toChild and read from on fromChild; owns the handles.
std::unique_ptr<PipedProgram> MakePipedProgram(PROCESS_INFORMATION process, OwnedHandle toChild,
                                               OwnedHandle fromChild);

}  // namespace rvx::program_spawn
