/*
 * Runs a helper with posix_spawn and reads its standard output through a pipe. The constructor
 * leaves the object with the read end and the process id; ReadLine collects chunks in a buffer
 * until a whole line is there, and Exited polls for the end and records the status. Reaping
 * happens once, either in Exited or in the destructor, and exited_ tells which.
 */
#include "testing/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "testing/take_line.h"

extern char** environ;

namespace rvx::testing {

struct ChildProcess::Handles {
  int output = -1;
};

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::string& errors,
                           const std::string& desktop)
    : handles_(std::make_unique<Handles>()) {
  if (!desktop.empty()) throw std::invalid_argument("Only Windows has desktops to start a program on");
  int pipeEnds[2];
  // Close-on-exec keeps both pipe ends out of the helper; the copy that dup2 makes on standard
  // output does not carry the flag.
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  if (!errors.empty())
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> args;
  // The pointers borrow from argv, which outlives the spawn call.
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  const int error = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While this process held a write end open, read would never report the end of the output.
  close(pipeEnds[1]);
  handles_->output = pipeEnds[0];
  id_ = pid;
  if (error != 0) {
    // The destructor does not run when the constructor throws, so the read end is closed here.
    close(handles_->output);
    throw std::runtime_error("Cannot start " + argv[0] + ": " + std::strerror(error));
  }
}

ChildProcess::~ChildProcess() {
  // Once reaped, the id may belong to another process and must not be signalled.
  if (!exited_) {
    kill(static_cast<pid_t>(id_), SIGKILL);
    waitpid(static_cast<pid_t>(id_), nullptr, 0);
  }
  close(handles_->output);
}

std::string ChildProcess::ReadLine(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Looking in the buffer first returns a line left from an earlier chunk without waiting.
    if (std::optional<std::string> line = TakeLine(buffered_)) return *line;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd readable{handles_->output, POLLIN, 0};
    if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) <= 0)
      throw std::runtime_error("no output from the helper in time");
    char chunk[256];
    const ssize_t got = read(handles_->output, chunk, sizeof chunk);
    if (got <= 0) throw std::runtime_error("the helper ended its output");
    buffered_.append(chunk, static_cast<size_t>(got));
  }
}

bool ChildProcess::Exited(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!exited_) {
    int status = 0;
    // The check comes before the deadline, so even a zero timeout looks once.
    if (waitpid(static_cast<pid_t>(id_), &status, WNOHANG) == static_cast<pid_t>(id_)) {
      exited_ = true;
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    } else if (std::chrono::steady_clock::now() >= deadline) {
      break;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  return exited_;
}

}  // namespace rvx::testing
