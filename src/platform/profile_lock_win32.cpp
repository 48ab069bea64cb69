// Chrome on Windows keeps the file "lockfile" in its profile folder open, shared
// with no one, for as long as it runs.
#include "platform/profile_lock.h"

#include <windows.h>

#include "platform/wide_text_win32.h"

namespace rvx {

bool BrowserHoldsProfile(const std::string& profileFolder) {
  const std::wstring lock = WideText(profileFolder + "\\lockfile");
  const HANDLE file = CreateFileW(lock.c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    CloseHandle(file);
    return false;
  }
  // Missing (the browser ended and it was deleted on close) or any other failure: not held.
  return GetLastError() == ERROR_SHARING_VIOLATION;
}

}  // namespace rvx
