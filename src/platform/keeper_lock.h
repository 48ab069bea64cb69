// The lock that keeps one caption keeper per data folder.
#pragma once

#include <string>

namespace rvx {

// Takes the lock file at path for the rest of this process's life, unless another process
// holds it; the programs this process starts never inherit it. Throws std::runtime_error with
// the path and the system's reason when the file cannot be opened.
bool TakeKeeperLock(const std::string& path);

}  // namespace rvx
