// A byte-range lock (LockFileEx) on the lock file, opened with full sharing: any program may
// open and read the file (a viewer, a backup) without taking the lock away, and the system
// lets go of the lock however the keeper ends, so a killed keeper leaves no stale lock behind.
#include "platform/keeper_lock.h"

#include <windows.h>

#include <stdexcept>

#include "platform/wide_text_win32.h"

namespace rvx {
namespace {

constexpr DWORD kFullSharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The first byte, whether or not the file has one, is the lock.
bool LockFirstByte(HANDLE file, DWORD& error) {
  OVERLAPPED at{};
  if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
    return true;
  error = GetLastError();
  return false;
}

bool HeldByAnother(DWORD error) { return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING; }

}  // namespace

bool TakeKeeperLock(const std::string& path) {
  // Not inheritable (no security attributes), so the browser never holds it.
  const HANDLE file = CreateFileW(WideText(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                  kFullSharing, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    std::string reason = SystemMessage(error);
    if (error == ERROR_SHARING_VIOLATION)
      reason += " (another program has it open without sharing; close it)";
    throw std::runtime_error("Cannot open the lock file \"" + path + "\": " + reason);
  }
  DWORD error = 0;
  if (LockFirstByte(file, error)) return true;  // held until the process ends
  CloseHandle(file);
  if (HeldByAnother(error)) return false;
  throw std::runtime_error("Cannot lock the lock file \"" + path + "\": " + SystemMessage(error));
}

bool KeeperHoldsLock(const std::string& path) {
  const HANDLE file = CreateFileW(WideText(path).c_str(), GENERIC_READ, kFullSharing, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
  }
  // Refused: held by a keeper, or the lock cannot be asked, and the status is believed.
  DWORD error = 0;
  const bool held = !LockFirstByte(file, error);
  if (!held) {
    OVERLAPPED at{};
    UnlockFileEx(file, 0, 1, 0, &at);
  }
  CloseHandle(file);
  return held;
}

}  // namespace rvx
