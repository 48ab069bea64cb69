#include "platform/program_spawn_linux.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

namespace rvx::program_spawn {

pid_t Spawn(const std::string& what, const std::string& program,
            const std::vector<std::string>& arguments, const std::string& workingFolder,
            const std::vector<Inherited>& inherited, bool quiet, int output) {
  PreparedSpawn spawn(program, arguments, workingFolder, inherited, quiet, output);
  pid_t child = 0;
  if (const int error = spawn.Run(child); error != 0) spawn.Fail(what, error);
  return child;
}

void ReapWhenItEnds(pid_t child) {
  try {
    std::thread([child] {
      while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
  }
}

std::pair<int, int> MakePipe(const std::string& what, const std::string& program) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) Fail(what, program, "", errno);
  std::pair<int, int> high{fcntl(ends[0], F_DUPFD_CLOEXEC, 10), fcntl(ends[1], F_DUPFD_CLOEXEC, 10)};
  const int error = errno;
  close(ends[0]);
  close(ends[1]);
  if (high.first < 0 || high.second < 0) {
    if (high.first >= 0) close(high.first);
    if (high.second >= 0) close(high.second);
    Fail(what, program, "", error);
  }
  return high;
}

int MillisecondsLeft(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, 1 << 30));
}

}  // namespace rvx::program_spawn
