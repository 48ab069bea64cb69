// The lock that keeps one caption keeper per data folder.
#pragma once

#include <string>

namespace rvx {

// Takes the lock file at path for the rest of this process's life, unless another process
// holds it; the programs this process starts never inherit it, and a program that merely has
// the file open cannot take it away. The lock file is a regular file of the keeper's own: one
// that is a link, a named pipe or a folder (another member of a shared data folder may have put
// it there) is never followed, waited on nor changed, and NotARegularFile (platform/file_io.h)
// says so. Throws std::runtime_error with the path and the system's reason when the file cannot
// be opened.
bool TakeKeeperLock(const std::string& path);

// What the lock file at path tells of a keeper, found out at once, whatever the path holds.
struct KeeperLockLook {
  enum class Found {
    Free,           // no process holds it, or no file is there
    Held,           // a keeper holds it (or the file cannot be asked: see KeeperHoldsLock)
    NotAFile,       // a link, named pipe, folder ...: no keeper can hold it
  };
  Found found = Found::Free;
  // With NotAFile: what the path holds, that it is left alone, and what to do.
  std::string problem;
};
KeeperLockLook LookAtKeeperLock(const std::string& path);

// Whether a process holds the lock file at path: a keeper that is alive, as opposed to a status
// file that a killed one left behind. It may hold the lock itself for an instant to find out,
// which a keeper starting at that moment outwaits (RunKeeper tries for two seconds). A file
// that does not exist, or is no regular file, is held by nobody; one that cannot be opened for
// another reason counts as held, so that the status file is believed as written.
bool KeeperHoldsLock(const std::string& path);

}  // namespace rvx
