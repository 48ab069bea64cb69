// A helper program run by a test or benchmark: started with its output on a
// pipe, read line by line, and never left behind.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace rvx::testing {

// The folder that holds the test helpers (the running program's own folder), ending in '/'.
std::string HelperFolder();

// Removes a scratch folder. A browser still writes into its profile for a moment after it has let go
// of it, so this tries again for a while.
void RemoveScratchFolder(const std::string& folder);

// Runs `body` in a forked copy of this process and gives its exit status (body's result, or the
// status it called exit with); nothing when a signal ended it or it had not ended within `guard`
// (it is killed then). For code that may end the process or hang.
std::optional<int> ExitStatusInChild(const std::function<int()>& body,
                                     std::chrono::milliseconds guard);

class ChildProcess {
 public:
  // Starts argv[0] with the arguments; throws std::runtime_error when it cannot.
  explicit ChildProcess(const std::vector<std::string>& argv);
  ~ChildProcess();  // kills the process if it still runs
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // The next line of its output without the line break; throws when none comes within timeout.
  std::string ReadLine(std::chrono::milliseconds timeout);
  // Whether it has ended within timeout.
  bool Exited(std::chrono::milliseconds timeout);
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int output_ = -1;
  std::string buffered_;
  bool exited_ = false;
};

}  // namespace rvx::testing
