// Starting and waiting for test programs on Windows.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

namespace rvx {

// A started program; ended (if still running) and closed when destroyed.
class ChildProcessWin32 {
 public:
  // Starts the whole command line (UTF-8). With `errors`, the program's standard
  // error goes to that file (created anew). With `desktop` ("station\\desktop"),
  // it runs on that desktop as a task started there would: without standard
  // handles but `errors`. Throws std::runtime_error on failure.
  explicit ChildProcessWin32(const std::string& commandLine, const std::string& errors = {},
                             const std::wstring& desktop = {});
  ~ChildProcessWin32();
  ChildProcessWin32(const ChildProcessWin32&) = delete;
  ChildProcessWin32& operator=(const ChildProcessWin32&) = delete;

  // Waits at most `milliseconds` for the end; the exit status, or -1 on timeout.
  int Wait(DWORD milliseconds);

  DWORD id() const { return process_.dwProcessId; }

 private:
  PROCESS_INFORMATION process_{};
};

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
