// What the piped program and the keeper's hand-over share on Windows: a start by CreateProcess
// that hands down exactly the handles it is given, the handles closed when they go out of scope,
// and the failed start's message. Internal to src/platform.
#pragma once

#include <windows.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace rvx::program_spawn {

// Throws the failed start of `what` with the system's reason, naming the working folder when it
// is missing.
[[noreturn]] void Fail(const std::string& what, const std::string& program,
                       const std::string& workingFolder, DWORD error);

// A handle closed when it goes out of scope.
class OwnedHandle {
 public:
  OwnedHandle() = default;
  explicit OwnedHandle(HANDLE handle) : handle_(handle) {}
  OwnedHandle(OwnedHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  OwnedHandle& operator=(OwnedHandle&& other) noexcept {
    std::swap(handle_, other.handle_);
    return *this;
  }
  ~OwnedHandle() {
    if (handle_) CloseHandle(handle_);
  }
  HANDLE get() const { return handle_; }
  HANDLE* put() { return &handle_; }
  void reset() { *this = OwnedHandle(); }

 private:
  HANDLE handle_ = nullptr;
};

// Starts the command with exactly `inherited` handed down (through a handle list, so no other
// inheritable handle of RVX leaks into it); `startup` says where they go.
PROCESS_INFORMATION Spawn(const std::string& what, const std::string& program,
                          const std::vector<std::string>& arguments,
                          const std::string& workingFolder, std::vector<HANDLE> inherited,
                          STARTUPINFOW startup, DWORD flags);

// The milliseconds to the deadline, for a wait.
DWORD MillisecondsLeft(std::chrono::steady_clock::time_point deadline);

}  // namespace rvx::program_spawn
