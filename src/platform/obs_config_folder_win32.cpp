/*
 * Gives the named portable folder unchanged, else builds the standard one from APPDATA as UTF-8,
 * or an empty string without it.
 */
#include <windows.h>

#include <string>

#include "platform/obs_config_folder.h"
#include "platform/wide_text_win32.h"

namespace rvx {

std::string ObsConfigFolder(const std::string& portableFolder) {
  if (!portableFolder.empty()) return portableFolder;
  // The user's roaming data, as OBS finds it.
  const DWORD length = GetEnvironmentVariableW(L"APPDATA", nullptr, 0);
  if (length == 0) return "";
  std::wstring appData(length, L'\0');
  const DWORD written = GetEnvironmentVariableW(L"APPDATA", appData.data(), length);
  // The first length counts the terminating null, this one does not; written reaches length only
  // if the value grew between the calls.
  if (written == 0 || written >= length) return "";
  appData.resize(written);
  if (appData.empty()) return "";
  return Utf8Text(appData) + "\\obs-studio";
}

}  // namespace rvx
