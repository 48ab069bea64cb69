/*
 * Forks, runs the body in the child and polls every 5 ms until the child ends or the guard time is
 * up. Each path out of the wait reaps the child, so no zombie stays behind.
 */
#include "testing/exit_status_in_child.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>

namespace rvx::testing {

std::optional<int> ExitStatusInChild(const std::function<int()>& body,
                                     std::chrono::milliseconds guard) {
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  // _exit skips the exit handlers and buffered output copied from the parent. Only the low eight
  // bits arrive: 256 reads as 0.
  if (child == 0) _exit(body());
  const auto deadline = std::chrono::steady_clock::now() + guard;
  int status = 0;
  // With WNOHANG, 0 means the child is still running.
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
      std::fprintf(stderr, "The forked part of the test still ran after %lld ms and was killed.\n",
                   static_cast<long long>(guard.count()));
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (!WIFEXITED(status)) {
    std::fprintf(stderr, "The forked part of the test was ended by signal %d (%s).\n",
                 WTERMSIG(status), strsignal(WTERMSIG(status)));
    return std::nullopt;
  }
  return WEXITSTATUS(status);
}

}  // namespace rvx::testing
