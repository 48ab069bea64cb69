// A virtual X server of a test's own (Xvfb on a free display), which the test may
// stop or kill to see how RVX copes with a server that does not answer or goes away.
#pragma once

#include <signal.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "platform/x_connection.h"
#include "testing/child_process.h"

namespace rvx::testing {

class XServerForTests {
 public:
  // Throws std::runtime_error when Xvfb cannot be started or names no display in time. With
  // `connectionLog`, the server writes a line to that file for each connection it accepts.
  explicit XServerForTests(const std::string& connectionLog = {})
      : server_(Arguments(connectionLog), connectionLog),
        connectionLog_(connectionLog),
        display_(":" + server_.ReadLine(std::chrono::seconds(20))) {}
  XServerForTests(const XServerForTests&) = delete;
  XServerForTests& operator=(const XServerForTests&) = delete;

  // The display name, such as ":3".
  const std::string& display() const { return display_; }
  // How many connections the server has accepted (only with a connection log).
  int ConnectionsAccepted() const {
    std::ifstream log(connectionLog_);
    int count = 0;
    for (std::string line; std::getline(log, line);)
      if (line.find(" connected from ") != std::string::npos) ++count;
    return count;
  }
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
  static std::vector<std::string> Arguments(const std::string& connectionLog) {
    std::vector<std::string> arguments{"/usr/bin/Xvfb", "-displayfd", "1", "-nolisten", "tcp",
                                       "-noreset"};
    if (!connectionLog.empty()) arguments.insert(arguments.end(), {"-audit", "4"});
    return arguments;
  }

  ChildProcess server_;
  std::string connectionLog_;
  std::string display_;
};

}  // namespace rvx::testing
