// A virtual X server of a test's own (Xvfb on a free display), which the test may
// stop or kill to see how RVX copes with a server that does not answer or goes away.
#pragma once

#include <signal.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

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
  // Kills the server and waits until its process has ended, which closes every connection to it.
  // A server that only refuses new connections may still hold the test's own connection open,
  // and its freed display number may at once belong to a server of another test (one that chooses
  // its number leaves no lock file), so the display's name tells nothing. Works from a forked copy
  // of the test too, which cannot wait for the server as it is not its parent.
  void Kill() {
    ::kill(pid(), SIGKILL);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!Ended() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }

 private:
  static std::vector<std::string> Arguments(const std::string& connectionLog) {
    std::vector<std::string> arguments{"/usr/bin/Xvfb", "-displayfd", "1", "-nolisten", "tcp",
                                       "-noreset"};
    if (!connectionLog.empty()) arguments.insert(arguments.end(), {"-audit", "4"});
    return arguments;
  }

  // Whether the process has ended: gone, or a zombie, which has closed all its files.
  bool Ended() const {
    std::ifstream file("/proc/" + std::to_string(pid()) + "/stat");
    std::string stat;
    if (!std::getline(file, stat)) return true;
    // "pid (name) state ...": the name may hold blanks and parentheses.
    const size_t nameEnd = stat.rfind(')');
    return nameEnd != std::string::npos && nameEnd + 2 < stat.size() &&
           (stat[nameEnd + 2] == 'Z' || stat[nameEnd + 2] == 'X');
  }

  ChildProcess server_;
  std::string connectionLog_;
  std::string display_;
};

}  // namespace rvx::testing
