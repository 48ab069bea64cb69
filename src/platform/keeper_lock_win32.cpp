// A byte-range lock (LockFileEx) on the lock file, opened with full sharing: any program may
// open and read the file (a viewer, a backup) without taking the lock away, and the system
// lets go of the lock however the keeper ends, so a killed keeper leaves no stale lock behind.
#include "platform/keeper_lock.h"

#include <windows.h>

#include <optional>
#include <stdexcept>

#include "platform/file_io.h"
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

// The lock file itself, never what a link in its place points to.
HANDLE OpenLockFile(const std::string& path, DWORD access, DWORD disposition) {
  return CreateFileW(WideText(path).c_str(), access, kFullSharing, nullptr, disposition,
                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

// What the path holds in place of the lock file (a link, or a folder, which does not open as a
// file); nothing for a regular file or nothing at all.
std::optional<std::string> NotALockFile(const std::string& path) {
  if (const std::optional<std::string> kind = NonFileAt(path))
    return NotARegularFileText("The lock file", path, *kind);
  return std::nullopt;
}

}  // namespace

bool TakeKeeperLock(const std::string& path) {
  // Not inheritable (no security attributes), so the browser never holds it.
  const HANDLE file = OpenLockFile(path, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS);
  const DWORD openError = GetLastError();
  if (const std::optional<std::string> problem = NotALockFile(path)) {
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    throw NotARegularFile(*problem);
  }
  if (file == INVALID_HANDLE_VALUE) {
    std::string reason = SystemMessage(openError);
    if (openError == ERROR_SHARING_VIOLATION)
      reason += " (another program has it open without sharing; close it)";
    throw std::runtime_error("Cannot open the lock file \"" + path + "\": " + reason);
  }
  DWORD error = 0;
  if (LockFirstByte(file, error)) return true;  // held until the process ends
  CloseHandle(file);
  if (HeldByAnother(error)) return false;
  throw std::runtime_error("Cannot lock the lock file \"" + path + "\": " + SystemMessage(error));
}

KeeperLockLook LookAtKeeperLock(const std::string& path) {
  const HANDLE file = OpenLockFile(path, GENERIC_READ, OPEN_EXISTING);
  const DWORD openError = GetLastError();
  if (std::optional<std::string> problem = NotALockFile(path)) {
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    return {KeeperLockLook::Found::NotAFile, std::move(*problem)};
  }
  if (file == INVALID_HANDLE_VALUE) {
    const bool none = openError == ERROR_FILE_NOT_FOUND || openError == ERROR_PATH_NOT_FOUND;
    return {none ? KeeperLockLook::Found::Free : KeeperLockLook::Found::Held, {}};
  }
  // Refused: held by a keeper, or the lock cannot be asked, and the status is believed.
  DWORD error = 0;
  const bool held = !LockFirstByte(file, error);
  if (!held) {
    OVERLAPPED at{};
    UnlockFileEx(file, 0, 1, 0, &at);
  }
  CloseHandle(file);
  return {held ? KeeperLockLook::Found::Held : KeeperLockLook::Found::Free, {}};
}

bool KeeperHoldsLock(const std::string& path) {
  return LookAtKeeperLock(path).found == KeeperLockLook::Found::Held;
}

}  // namespace rvx
