// A helper program run by a test or benchmark, on either platform: started with
// its output on a pipe (and its errors in a file when asked), read line by line,
// and never left behind.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rvx::testing {

// The folder that holds the test helpers (the running program's own folder), ending in its
// separator.
std::string HelperFolder();

// Removes a scratch folder. A browser still writes into its profile for a moment after it has let go
// of it, so this tries again for a while.
void RemoveScratchFolder(const std::string& folder);

class ChildProcess {
 public:
  // Starts argv[0] with the arguments, each reaching the program as it is. With `errors`, the
  // program's standard error goes to that file (created anew). With `desktop`
  // ("station\\desktop", Windows only), it runs on that desktop as a task started there would:
  // with no standard input or output, its standard error only in `errors`. Throws
  // std::runtime_error when it cannot start.
  explicit ChildProcess(const std::vector<std::string>& argv, const std::string& errors = {},
                        const std::string& desktop = {});
  ~ChildProcess();  // kills the process if it still runs
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // The next line of its output without the line break; throws when none comes within timeout.
  std::string ReadLine(std::chrono::milliseconds timeout);
  // Whether it has ended within timeout.
  bool Exited(std::chrono::milliseconds timeout);
  // Its exit status once Exited has said so; -1 while it runs or when a signal ended it.
  int ExitStatus() const { return status_; }
  // The system's id of the process.
  std::int64_t id() const { return id_; }

 private:
  struct Handles;
  std::unique_ptr<Handles> handles_;
  std::int64_t id_ = 0;
  std::string buffered_;
  bool exited_ = false;
  int status_ = -1;
};

}  // namespace rvx::testing
