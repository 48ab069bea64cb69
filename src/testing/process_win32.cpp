#include "testing/process_win32.h"

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "core/browser_launch.h"
#include "platform/wide_text_win32.h"

namespace rvx {

ChildProcessWin32::ChildProcessWin32(const std::string& commandLine, const std::string& errors) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  HANDLE errorFile = INVALID_HANDLE_VALUE;
  if (!errors.empty()) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    errorFile = CreateFileW(WideText(errors).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                            CREATE_ALWAYS, 0, nullptr);
    // A child without its standard error would say its failure in a message box that no one
    // answers, and the test would wait for it to its bound.
    if (errorFile == INVALID_HANDLE_VALUE)
      throw std::runtime_error("Cannot create \"" + errors + "\" for the standard error of " +
                               commandLine + ": " + SystemMessage(GetLastError()));
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdError = errorFile;
  }
  std::wstring line = WideText(commandLine);
  const BOOL started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, !errors.empty(), 0,
                                      nullptr, nullptr, &startup, &process_);
  const DWORD error = GetLastError();
  if (errorFile != INVALID_HANDLE_VALUE) CloseHandle(errorFile);
  if (!started) throw std::runtime_error("Cannot start " + commandLine + ": " + SystemMessage(error));
}

ChildProcessWin32::~ChildProcessWin32() {
  if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
    TerminateProcess(process_.hProcess, 9);
    WaitForSingleObject(process_.hProcess, 5000);
  }
  CloseHandle(process_.hThread);
  CloseHandle(process_.hProcess);
}

int ChildProcessWin32::Wait(DWORD milliseconds) {
  if (WaitForSingleObject(process_.hProcess, milliseconds) != WAIT_OBJECT_0) return -1;
  DWORD status = 0;
  GetExitCodeProcess(process_.hProcess, &status);
  return static_cast<int>(status);
}

RecordedStart WaitForRecordedStart(const std::filesystem::path& record) {
  // The rename that makes the record appear keeps it open for a moment, shared with
  // no one who does not share deleting; opening is tried again until then.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  std::ifstream in;
  for (;;) {
    if (std::filesystem::exists(record)) {
      in.open(record, std::ios::binary);
      if (in) break;
    }
    if (std::chrono::steady_clock::now() > until)
      throw std::runtime_error("the recorder left no record");
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  RecordedStart recorded;
  std::string parent;
  std::getline(in, recorded.folder);
  std::getline(in, parent);
  std::size_t length = 0;
  while (in >> length) {
    in.get();  // ':'
    std::string argument(length, '\0');
    in.read(argument.data(), length);
    in.get();  // '\n'
    recorded.arguments.push_back(argument);
  }
  return recorded;
}

std::string QuotedArgument(const std::string& argument) {
  return WindowsParameterText({argument});
}

}  // namespace rvx
