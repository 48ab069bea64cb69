/*
 * Runs a helper with CreateProcessW and reads its output through an anonymous pipe. The
 * constructor lends the helper inheritable handles, then closes its own copies and keeps the read
 * end and the process handles until destruction. ReadLine polls the pipe against a deadline, while
 * Exited waits on the process handle and stores the status.
 */
#include "testing/child_process.h"

#include <windows.h>

#include <stdexcept>
#include <thread>

#include "core/browser_launch.h"
#include "platform/wide_text_win32.h"
#include "testing/take_line.h"

namespace rvx::testing {

struct ChildProcess::Handles {
  PROCESS_INFORMATION process{};
  HANDLE output = nullptr;
};

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::string& errors,
                           const std::string& desktop)
    : handles_(std::make_unique<Handles>()) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE outputEnd = nullptr;
  if (!CreatePipe(&handles_->output, &outputEnd, &inherit, 0))
    throw std::runtime_error("Cannot make a pipe: " + SystemMessage(GetLastError()));
  // Both ends were created inheritable; the read end is for this process alone.
  SetHandleInformation(handles_->output, HANDLE_FLAG_INHERIT, 0);
  HANDLE errorFile = INVALID_HANDLE_VALUE;
  if (!errors.empty())
    errorFile = CreateFileW(WideText(errors).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                            0, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  // A named buffer, because lpDesktop points into it until CreateProcessW returns.
  std::wstring desktopName = WideText(desktop);
  if (desktop.empty()) {
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = outputEnd;
    startup.hStdError = errorFile != INVALID_HANDLE_VALUE ? errorFile : GetStdHandle(STD_ERROR_HANDLE);
  } else {
    // Standard input and output stay null from the zeroed structure.
    startup.lpDesktop = desktopName.data();
    startup.hStdError = errorFile != INVALID_HANDLE_VALUE ? errorFile : nullptr;
  }
  // CreateProcessW takes one command line and may write to it, hence the mutable string; with no
  // application name given, the program is its first token.
  std::wstring line = WideText(WindowsParameterText(argv));
  const BOOL started =
      CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &handles_->process);
  // Saved at once, since the CloseHandle calls below may change the last error.
  const DWORD error = GetLastError();
  // With this copy left open, the pipe would never break when the helper ends.
  CloseHandle(outputEnd);
  if (errorFile != INVALID_HANDLE_VALUE) CloseHandle(errorFile);
  if (!started) {
    CloseHandle(handles_->output);
    throw std::runtime_error("Cannot start " + argv[0] + ": " + SystemMessage(error));
  }
  id_ = handles_->process.dwProcessId;
}

ChildProcess::~ChildProcess() {
  if (WaitForSingleObject(handles_->process.hProcess, 0) == WAIT_TIMEOUT) {
    TerminateProcess(handles_->process.hProcess, 9);
    // TerminateProcess only starts the termination, so this waits up to five seconds for it to
    // finish.
    WaitForSingleObject(handles_->process.hProcess, 5000);
  }
  CloseHandle(handles_->process.hThread);
  CloseHandle(handles_->process.hProcess);
  CloseHandle(handles_->output);
}

std::string ChildProcess::ReadLine(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (std::optional<std::string> line = TakeLine(buffered_)) return *line;
    DWORD available = 0;
    // ReadFile would block on an empty pipe and overrun the timeout, so the code first peeks at
    // how much is there.
    if (!PeekNamedPipe(handles_->output, nullptr, 0, nullptr, &available, nullptr))
      throw std::runtime_error("the helper ended its output");
    if (available == 0) {
      if (std::chrono::steady_clock::now() >= deadline) throw std::runtime_error("no output from the helper in time");
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      continue;
    }
    char chunk[256];
    DWORD got = 0;
    if (!ReadFile(handles_->output, chunk, sizeof chunk, &got, nullptr) || got == 0)
      throw std::runtime_error("the helper ended its output");
    buffered_.append(chunk, got);
  }
}

bool ChildProcess::Exited(std::chrono::milliseconds timeout) {
  if (exited_) return true;
  if (WaitForSingleObject(handles_->process.hProcess, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0)
    return false;
  DWORD status = 0;
  GetExitCodeProcess(handles_->process.hProcess, &status);
  exited_ = true;
  // Codes above the int range turn negative: 0xC0000005 becomes -1073741819.
  status_ = static_cast<int>(status);
  return true;
}

}  // namespace rvx::testing
