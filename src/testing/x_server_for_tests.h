// A virtual X server of a test's own (Xvfb on a free display), which the test may
// stop or kill to see how RVX copes with a server that does not answer or goes away.
#pragma once

#include <signal.h>

#include <chrono>
#include <string>

#include "platform/x_connection.h"
#include "testing/child_process.h"

namespace rvx::testing {

class XServerForTests {
 public:
  // Throws std::runtime_error when Xvfb cannot be started or names no display in time.
  XServerForTests()
      : server_({"/usr/bin/Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-noreset"}),
        display_(":" + server_.ReadLine(std::chrono::seconds(20))) {}
  XServerForTests(const XServerForTests&) = delete;
  XServerForTests& operator=(const XServerForTests&) = delete;

  // The display name, such as ":3".
  const std::string& display() const { return display_; }
  // The server's process id.
  pid_t pid() const { return static_cast<pid_t>(server_.id()); }
  // Stops the server as SIGSTOP does: it keeps its socket but answers nothing.
  void Stop() { ::kill(pid(), SIGSTOP); }
  // Kills the server and waits until it refuses connections. Works from a forked copy of the
  // test too, which cannot wait for the server's end as it is not its parent.
  void Kill() {
    ::kill(pid(), SIGKILL);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (XServerAnswers(display_, std::chrono::milliseconds(100)) &&
           std::chrono::steady_clock::now() < deadline) {
    }
  }

 private:
  ChildProcess server_;
  std::string display_;
};

}  // namespace rvx::testing
