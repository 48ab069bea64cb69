#include "core/system_failure.h"
#include "platform/program_spawn_win32.h"

#include <algorithm>
#include <stdexcept>

#include "core/browser_launch.h"
#include "platform/wide_text_win32.h"

namespace rvx::program_spawn {

[[noreturn]] void Fail(const std::string& what, const std::string& program,
                       const std::string& workingFolder, DWORD error) {
  std::string message = "Cannot start " + what + " \"" + program + "\"";
  // The folder comes from the program's own path, so it is only missing when the program is.
  if (!workingFolder.empty() &&
      GetFileAttributesW(WideText(workingFolder).c_str()) == INVALID_FILE_ATTRIBUTES)
    message += " in the folder \"" + workingFolder + "\"";
  throw SystemFailure(message + ": " + SystemMessage(error), FailedStep::StartProgram, program,
                      FailureCause::SystemError, ErrorCodes::Windows, static_cast<int>(error), SystemMessage(error));
}

PROCESS_INFORMATION Spawn(const std::string& what, const std::string& program,
                          const std::vector<std::string>& arguments,
                          const std::string& workingFolder, std::vector<HANDLE> inherited,
                          STARTUPINFOW startup, DWORD flags) {
  std::wstring commandLine =
      WideText(WindowsParameterText({program}) + " " + WindowsParameterText(arguments));
  const std::wstring folder = WideText(workingFolder);
  SIZE_T size = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  std::vector<char> attributeBytes(size);
  auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributeBytes.data());
  if (!InitializeProcThreadAttributeList(attributes, 1, 0, &size))
    Fail(what, program, "", GetLastError());
  if (!UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited.data(),
                                 inherited.size() * sizeof(HANDLE), nullptr, nullptr)) {
    const DWORD error = GetLastError();
    DeleteProcThreadAttributeList(attributes);
    Fail(what, program, "", error);
  }
  STARTUPINFOEXW extended{};
  extended.StartupInfo = startup;
  extended.StartupInfo.cb = sizeof extended;
  extended.lpAttributeList = attributes;
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                                      flags | EXTENDED_STARTUPINFO_PRESENT, nullptr,
                                      folder.empty() ? nullptr : folder.c_str(),
                                      &extended.StartupInfo, &process);
  const DWORD error = GetLastError();
  DeleteProcThreadAttributeList(attributes);
  if (!started) Fail(what, program, workingFolder, error);
  return process;
}

DWORD MillisecondsLeft(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return static_cast<DWORD>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, 0x7fffffff));
}

}  // namespace rvx::program_spawn
