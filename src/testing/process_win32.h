// What the Windows recorder of a browser start wrote, the quoting of an argument, and a
// process's shown window.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <windows.h>

namespace rvx {

// A visible, unowned top-level window of the process: its main window once
// shown; nullptr when there is none yet.
HWND ShownWindowOf(DWORD process);

// What the recorder (argv_recorder_win32.cpp) wrote: its working folder and its
// arguments, argv[0] first. Waits up to 30 s for the file; throws when none comes.
struct RecordedStart {
  std::string folder;
  std::vector<std::string> arguments;
};
RecordedStart WaitForRecordedStart(const std::filesystem::path& record);

// The command line's form of one argument, quoted as CommandLineToArgvW reads it.
std::string QuotedArgument(const std::string& argument);

}  // namespace rvx
