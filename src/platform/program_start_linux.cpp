// The plain start on Linux (MakeProgramStarter): the browser as a process of its own, executed
// directly (no shell), in a session of its own so it outlives RVX and its terminal, reaped when
// it ends so it never lingers as a zombie, with a failed start reported to the caller and an end
// at its start told with the last of its output.
#include "platform/program_start.h"

#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/output_log_linux.h"
#include "platform/program_spawn_linux.h"

namespace rvx {
namespace {

using program_spawn::LastOutput;
using program_spawn::MillisecondsLeft;
using program_spawn::OpenOutputLog;
using program_spawn::OwnedDescriptor;
using program_spawn::Spawn;

// One started program as its starter follows it, to tell an end at its start.
struct StartedProgram {
  pid_t child = 0;
  std::chrono::steady_clock::time_point started;
  std::string log;  // its output log, or empty
  off_t logStart = 0;
  std::atomic<bool> ended{false};
  int status = 0;  // waitpid's, once ended
  std::chrono::steady_clock::time_point endedAt;
  bool told = false;

  void Collected(int waitStatus) {
    status = waitStatus;
    endedAt = std::chrono::steady_clock::now();
    ended.store(true, std::memory_order_release);
  }
};

class PosixProgramStarter : public ProgramStarter {
 public:
  PosixProgramStarter(bool endsAtOnce, std::string outputLog)
      : endsAtOnce_(endsAtOnce), outputLog_(std::move(outputLog)) {}

  void Start(const std::string& program, const std::vector<std::string>& arguments,
             const std::string& workingFolder) override {
    auto started = std::make_shared<StartedProgram>();
    // Without a log the output goes where RVX's goes; with one that cannot be opened, nowhere:
    // never to the terminal that started RVX.
    const OwnedDescriptor log(outputLog_.empty() ? -1 : OpenOutputLog(outputLog_));
    if (log.get() >= 0) {
      started->log = outputLog_;
      started->logStart = lseek(log.get(), 0, SEEK_END);
    }
    started->started = std::chrono::steady_clock::now();
    started->child = Spawn("the browser", program, arguments, workingFolder, {},
                           !outputLog_.empty(), log.get());
    last_ = started;
    if (!endsAtOnce_) ReapWhenItEnds(started);
  }

  PathStyle pathStyle() const override { return PathStyle::Posix; }

  std::optional<EarlyEnd> EndedEarly(std::chrono::milliseconds wait) override {
    if (!last_ || last_->told) return std::nullopt;
    StartedProgram& program = *last_;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    if (endsAtOnce_) {
      CollectIfEnded(program, deadline);
    } else {
      while (!program.ended.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!program.ended.load(std::memory_order_acquire)) return std::nullopt;
    const bool failed = WIFSIGNALED(program.status) || (WIFEXITED(program.status) && WEXITSTATUS(program.status) != 0);
    if (!failed || program.endedAt - program.started > kEarlyEndSpan) return std::nullopt;
    program.told = true;
    EarlyEnd end;
    if (WIFSIGNALED(program.status)) end.signal = WTERMSIG(program.status);
    else end.exitStatus = WEXITSTATUS(program.status);
    if (!program.log.empty()) {
      end.lastOutput = LastOutput(program.log, program.logStart);
      end.outputLog = program.log;
    }
    return end;
  }

 private:
  // As ReapWhenItEnds, noting how the program ended.
  static void ReapWhenItEnds(const std::shared_ptr<StartedProgram>& program) {
    try {
      std::thread([program] {
        int status = 0;
        pid_t ended;
        while ((ended = waitpid(program->child, &status, 0)) < 0 && errno == EINTR) {
        }
        if (ended == program->child) program->Collected(status);
      }).detach();
    } catch (const std::system_error&) {
    }
  }

  // Collects the program when it has ended, or ends before the deadline; a descriptor for the
  // process wakes the wait when it ends.
  static void CollectIfEnded(StartedProgram& program, std::chrono::steady_clock::time_point deadline) {
    std::optional<OwnedDescriptor> process;  // opened only for a wait
    for (;;) {
      int status = 0;
      const pid_t ended = waitpid(program.child, &status, WNOHANG);
      if (ended == program.child) return program.Collected(status);
      if (ended < 0 && errno != EINTR) return;
      const int left = MillisecondsLeft(deadline);
      if (left == 0) return;
      if (!process) process.emplace(static_cast<int>(syscall(SYS_pidfd_open, program.child, 0)));
      if (process->get() >= 0) {
        pollfd end{process->get(), POLLIN, 0};
        poll(&end, 1, left);
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(left, 5)));
      }
    }
  }

  bool endsAtOnce_;
  std::string outputLog_;
  std::shared_ptr<StartedProgram> last_;
};

}  // namespace

std::unique_ptr<ProgramStarter> MakeProgramStarter(bool endsAtOnce, const std::string& outputLog) {
  return std::make_unique<PosixProgramStarter>(endsAtOnce, outputLog);
}

}  // namespace rvx
