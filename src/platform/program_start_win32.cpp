// The plain start on Windows (MakeProgramStarter): the browser started through the shell, as
// Explorer would: a bare "chrome.exe" is found through the system's App Paths, and the arguments
// travel as one parameter text that the browser splits the way CommandLineToArgvW does.
#include "platform/program_start.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <utility>

#include "core/system_failure.h"
#include "platform/wide_text_win32.h"

namespace rvx {
namespace {

class Win32ProgramStarter : public ProgramStarter {
 public:
  ~Win32ProgramStarter() override {
    if (last_) CloseHandle(last_);
  }

  void Start(const std::string& program, const std::vector<std::string>& arguments,
             const std::string& workingFolder) override {
    const std::wstring file = WideText(program);
    const std::wstring parameters = WideText(WindowsParameterText(arguments));
    const std::wstring folder = WideText(workingFolder);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // NOASYNC: the start is complete when the call returns, so RVX may end at once;
    // NO_UI: a failure comes back to RVX instead of a dialog of the shell's own.
    // NOCLOSEPROCESS: the started process, to tell an end at its start (EndedEarly).
    info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI | SEE_MASK_NOCLOSEPROCESS;
    info.lpVerb = L"open";
    info.lpFile = file.c_str();
    info.lpParameters = parameters.c_str();
    info.lpDirectory = folder.empty() ? nullptr : folder.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&info)) {
      const DWORD error = GetLastError();
      std::string message = "Cannot start the browser \"" + program + "\"";
      // The folder comes from the program's own path, so it is only missing when the program is.
      if (!folder.empty() && GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES)
        message += " in the folder \"" + workingFolder + "\"";
      throw SystemFailure(message + ": " + SystemMessage(error), FailedStep::StartProgram, program,
                          FailureCause::SystemError, ErrorCodes::Windows, static_cast<int>(error),
                          SystemMessage(error));
    }
    if (last_) CloseHandle(last_);
    // None when the shell handed the start to a program already running.
    last_ = info.hProcess;
  }

  PathStyle pathStyle() const override { return PathStyle::Windows; }

  // A Windows program's output reaches no terminal of RVX's: the browser is a windowed program
  // started through the shell, so only how it ended is told.
  std::optional<EarlyEnd> EndedEarly(std::chrono::milliseconds wait) override {
    if (!last_) return std::nullopt;
    const auto bound = static_cast<DWORD>(std::clamp<std::chrono::milliseconds::rep>(wait.count(), 0, 0x7fffffff));
    if (WaitForSingleObject(last_, bound) != WAIT_OBJECT_0) return std::nullopt;
    FILETIME created{}, exited{}, kernel{}, user{};
    DWORD code = 0;
    const bool known = GetExitCodeProcess(last_, &code) && GetProcessTimes(last_, &created, &exited, &kernel, &user);
    CloseHandle(std::exchange(last_, nullptr));
    if (!known || code == 0) return std::nullopt;
    const auto ticks = [](const FILETIME& time) {
      return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    // In units of 100 ns.
    const std::uint64_t lived = ticks(exited) - ticks(created);
    if (lived > static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(kEarlyEndSpan).count()) * 10)
      return std::nullopt;
    EarlyEnd end;
    end.exitStatus = static_cast<int>(code);
    return end;
  }

 private:
  HANDLE last_ = nullptr;  // the process the last start started, until its end is told
};

}  // namespace

std::unique_ptr<ProgramStarter> MakeProgramStarter(bool, const std::string& /*outputLog*/) {
  return std::make_unique<Win32ProgramStarter>();
}

}  // namespace rvx
