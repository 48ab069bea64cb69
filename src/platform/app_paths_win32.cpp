// Where RVX.exe lives and keeps its data on Windows.
#include "platform/app_paths.h"
#include "platform/app_paths_win32.h"

#include <windows.h>

#include <filesystem>
#include <stdexcept>

#include "core/chrome_browse.h"
#include "core/settings_folder_failure.h"
#include "platform/wide_text_win32.h"

namespace rvx {
namespace fs = std::filesystem;

namespace {

std::wstring ModulePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0)
      throw std::runtime_error("Cannot find the path of the running program: " +
                               SystemMessage(GetLastError()));
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

// Access rights, not the read-only attribute, decide whether a folder takes new
// files (Program Files is not read-only, yet refuses them), so this tries one.
// A folder deeper than MAX_PATH is tried as any other, not taken for one that
// refuses files (which would move the settings elsewhere).
bool FolderTakesFiles(const fs::path& folder) {
  const std::wstring probe =
      WidePath(Utf8Text((folder / (L"~rvx-" + std::to_wstring(GetCurrentProcessId()) + L".tmp")).wstring()));
  const HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

std::string WithSeparator(std::string folder) {
  if (folder.empty() || folder.back() != '\\') folder += '\\';
  return folder;
}

}  // namespace

std::string ExecutablePath() { return Utf8Text(ModulePath()); }

std::string DataFolderFor(const fs::path& executableFolder) {
  if (FolderTakesFiles(executableFolder)) return WithSeparator(Utf8Text(executableFolder.wstring()));

  // Installed where users cannot write: keep settings and profile with the user's roaming data.
  wchar_t appData[MAX_PATH];
  const DWORD length = GetEnvironmentVariableW(L"APPDATA", appData, MAX_PATH);
  if (length == 0 || length >= MAX_PATH)
    throw NoSettingsFolder("Cannot choose a folder for the settings: " + Utf8Text(executableFolder.wstring()) +
                               " is not writable and APPDATA is not set",
                           Utf8Text(executableFolder.wstring()), "APPDATA");
  // Created by the first save; reading a missing folder gives the defaults.
  return WithSeparator(Utf8Text((fs::path(appData) / L"RVX").wstring()));
}

std::string DataFolder() { return DataFolderFor(fs::path(ModulePath()).parent_path()); }

std::string SettingsFilePath(const std::string& dataFolder) {
  return dataFolder + Utf8Text(fs::path(ModulePath()).stem().wstring()) + ".ini";
}

std::string DefaultChromePath() {
  const std::vector<std::string> folders = StandardChromeFolders(PathStyle::Windows);
  for (const std::string& folder : folders) {
    const std::string candidate = folder + "chrome.exe";
    const DWORD attributes = GetFileAttributesW(WideText(candidate).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
      return candidate;
  }
  return folders.back() + "chrome.exe";
}

}  // namespace rvx
