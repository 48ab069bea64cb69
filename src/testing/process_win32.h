// What the Windows recorder of a browser start wrote, and the quoting of an argument.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace rvx {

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
