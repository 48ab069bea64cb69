// A stand-in for the browser in Windows tests: reads its command line back with
// CommandLineToArgvW, as Chrome does, and writes what it was started with to the
// file named by RVX_RECORD_FILE in the format of argv_recorder.cpp (UTF-8):
// the working folder, the parent process id, then every argument (argv[0]
// first), each preceded by its length. With RVX_RECORD_EXIT set, it ends with
// that status, as a browser that fails at its start does.
#include <windows.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <string>

#include "platform/wide_text_win32.h"

namespace {

DWORD ParentProcessId() {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  DWORD parent = 0;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
    if (entry.th32ProcessID == GetCurrentProcessId()) parent = entry.th32ParentProcessID;
  CloseHandle(snapshot);
  return parent;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  wchar_t out[MAX_PATH];
  const DWORD outLength = GetEnvironmentVariableW(L"RVX_RECORD_FILE", out, MAX_PATH);
  if (outLength == 0 || outLength >= MAX_PATH) return 2;
  wchar_t folder[MAX_PATH];
  const DWORD folderLength = GetCurrentDirectoryW(MAX_PATH, folder);

  std::string record = rvx::Utf8Text(std::wstring_view(folder, folderLength)) + '\n' +
                       std::to_string(ParentProcessId()) + '\n';
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  for (int i = 0; i < count; ++i) {
    const std::string argument = rvx::Utf8Text(arguments[i]);
    record += std::to_string(argument.size()) + ':' + argument + '\n';
  }
  LocalFree(arguments);

  // Appears whole or not at all for the test that polls for it.
  const std::wstring partial = std::wstring(out) + L".partial";
  const HANDLE file =
      CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(file, record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
  CloseHandle(file);
  MoveFileExW(partial.c_str(), out, MOVEFILE_REPLACE_EXISTING);
  wchar_t status[16];
  const DWORD statusLength = GetEnvironmentVariableW(L"RVX_RECORD_EXIT", status, 16);
  if (statusLength > 0 && statusLength < 16) return _wtoi(status);
  return 0;
}
