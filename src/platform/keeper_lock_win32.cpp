// A file opened without sharing is closed by the system however the process ends, so a killed
// keeper leaves no stale lock behind.
#include "platform/keeper_lock.h"

#include <windows.h>

#include <stdexcept>

#include "platform/wide_text_win32.h"

namespace rvx {

bool TakeKeeperLock(const std::string& path) {
  // Not inheritable (no security attributes), so the browser never holds it.
  const HANDLE file = CreateFileW(WideText(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) return true;  // held until the process ends
  const DWORD error = GetLastError();
  if (error == ERROR_SHARING_VIOLATION) return false;
  throw std::runtime_error("Cannot open the lock file \"" + path + "\": " + SystemMessage(error));
}

}  // namespace rvx
