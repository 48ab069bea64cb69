// Starting the browser as a process of its own: executed directly (no shell), in
// a session of its own so it outlives RVX and its terminal, reaped when it ends
// so it never lingers as a zombie, with a failed start reported to the caller.
#include "platform/program_start.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/app_paths.h"

extern char** environ;

namespace rvx {
namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& program,
                       const std::string& folder, const std::string& reason) {
  std::string message = "Cannot start " + what + " \"" + program + "\"";
  if (!folder.empty()) message += " in the folder \"" + folder + "\"";
  throw std::runtime_error(message + ": " + reason);
}

// Descriptor `target` of the new program is `source` of RVX; every other descriptor of RVX
// is closed on exec (RVX opens them all so).
struct Inherited {
  int source;
  int target;
};

// Starts the program detached and returns its process id; throws naming `what` on failure.
pid_t Spawn(const std::string& what, const std::string& program,
            const std::vector<std::string>& arguments, const std::string& workingFolder,
            const std::vector<Inherited>& inherited, bool quiet) {
  // A name without "/" is looked up on PATH as a shell would. Any other path is fixed here,
  // as the working folder changes before exec.
  const bool onPath = program.find('/') == std::string::npos;
  std::error_code ignored;
  const std::string executable =
      onPath ? program : std::filesystem::absolute(program, ignored).string();
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
  if (quiet) {
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  for (const Inherited& descriptor : inherited)
    posix_spawn_file_actions_adddup2(&actions, descriptor.source, descriptor.target);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  // Ignored signals survive exec: started from a background job or under nohup, the browser
  // would otherwise ignore Ctrl+C, hang-ups and broken pipes, or never see its children end.
  sigset_t all;
  sigfillset(&all);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  // glibc's posix_spawn returns only once the exec has succeeded or failed, with its reason.
  pid_t child = 0;
  const int error = (onPath ? posix_spawnp : posix_spawn)(&child, executable.c_str(), &actions,
                                                        &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) {
    // The folder comes from the program's own path, so it is only missing when the program is.
    const bool folderFailed = !workingFolder.empty() && access(workingFolder.c_str(), X_OK) != 0;
    Fail(what, program, folderFailed ? workingFolder : "", std::strerror(error));
  }
  return child;
}

// The child usually outlives RVX and is then handed to init; while RVX runs, this collects it
// when it ends. Without a thread for that the child still runs, so the start has succeeded: it
// is then left for init to collect once RVX ends.
void ReapWhenItEnds(pid_t child) {
  try {
    std::thread([child] {
      while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
  }
}

// A pipe whose two ends are closed on exec and numbered above the descriptors a child gets,
// so that moving them to 3 and 4 can never overwrite one with the other.
std::pair<int, int> MakePipe(const std::string& what, const std::string& program) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) Fail(what, program, "", std::strerror(errno));
  std::pair<int, int> high{fcntl(ends[0], F_DUPFD_CLOEXEC, 10), fcntl(ends[1], F_DUPFD_CLOEXEC, 10)};
  const int error = errno;
  close(ends[0]);
  close(ends[1]);
  if (high.first < 0 || high.second < 0) {
    if (high.first >= 0) close(high.first);
    if (high.second >= 0) close(high.second);
    Fail(what, program, "", std::strerror(error));
  }
  return high;
}

class PosixProgramStarter : public ProgramStarter {
 public:
  explicit PosixProgramStarter(bool endsAtOnce) : endsAtOnce_(endsAtOnce) {}

  void Start(const std::string& program, const std::vector<std::string>& arguments,
             const std::string& workingFolder) override {
    const pid_t child = Spawn("the browser", program, arguments, workingFolder, {}, false);
    if (!endsAtOnce_) ReapWhenItEnds(child);
  }

  PathStyle pathStyle() const override { return PathStyle::Posix; }

 private:
  bool endsAtOnce_;
};

// Writing to a pipe nobody reads raises SIGPIPE, which ends a program that does not ignore it
// (a test program, or the keeper before it set its signals). While one exists, SIGPIPE is held
// back on this thread, and one that the write raised is taken away before it is let through
// again, so a program that has gone only makes the write fail with EPIPE.
class SigpipeHeldBack {
 public:
  SigpipeHeldBack() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    wasPending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_, &before_);
  }
  ~SigpipeHeldBack() {
    if (raised && !wasPending_) {
      const timespec none{};
      while (sigtimedwait(&pipe_, nullptr, &none) < 0 && errno == EINTR) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &before_, nullptr);
  }
  SigpipeHeldBack(const SigpipeHeldBack&) = delete;
  SigpipeHeldBack& operator=(const SigpipeHeldBack&) = delete;

  bool raised = false;  // a write failed with EPIPE

 private:
  sigset_t pipe_;
  sigset_t before_;
  bool wasPending_ = false;
};

int MillisecondsLeft(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, 1 << 30));
}

class PosixPipedProgram : public PipedProgram {
 public:
  // wakeRead and wakeWrite are a pipe of RVX's own, written to stop the reading.
  PosixPipedProgram(pid_t child, int toChild, int fromChild, int wakeRead, int wakeWrite)
      : child_(child), toChild_(toChild), fromChild_(fromChild), wakeRead_(wakeRead),
        wakeWrite_(wakeWrite) {
    // Writes wait in poll with a bound, never in write itself.
    fcntl(toChild_, F_SETFL, fcntl(toChild_, F_GETFL) | O_NONBLOCK);
  }
  ~PosixPipedProgram() override {
    for (int end : {toChild_, fromChild_, wakeRead_, wakeWrite_}) close(end);
  }

  std::string Read() override {
    char buffer[65536];
    for (;;) {
      pollfd ends[2] = {{fromChild_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
      if (poll(ends, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return {};
      }
      if (ends[1].revents != 0) return {};  // stopped; the byte stays, so every later Read stops
      const ssize_t got = read(fromChild_, buffer, sizeof buffer);
      if (got > 0) return std::string(buffer, static_cast<size_t>(got));
      if (got == 0 || errno != EINTR) return {};
    }
  }

  void StopReading() override {
    const char stop = 0;
    while (write(wakeWrite_, &stop, 1) < 0 && errno == EINTR) {
    }
  }

  bool EndedAbnormally() const override { return ended_ && WIFSIGNALED(status_); }

  PipeWrite Write(std::string_view bytes, std::chrono::milliseconds limit) override {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    SigpipeHeldBack held;
    while (!bytes.empty()) {
      const ssize_t put = write(toChild_, bytes.data(), bytes.size());
      if (put >= 0) {
        bytes.remove_prefix(static_cast<size_t>(put));
        continue;
      }
      if (errno == EINTR) continue;
      if (errno != EAGAIN) {
        held.raised = errno == EPIPE;
        return PipeWrite::Closed;
      }
      pollfd end{toChild_, POLLOUT, 0};
      const int ready = poll(&end, 1, MillisecondsLeft(deadline));
      if (ready < 0 && errno != EINTR) return PipeWrite::Closed;
      if (ready == 0) return PipeWrite::Stalled;
    }
    return PipeWrite::Written;
  }

  bool Wait(std::chrono::milliseconds limit) override {
    if (ended_) return true;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // A descriptor for the process, where the kernel has them, wakes poll when it ends;
    // elsewhere the process is asked every 20 ms.
    const int process = static_cast<int>(syscall(SYS_pidfd_open, child_, 0));
    for (;;) {
      int status = 0;
      const pid_t ended = waitpid(child_, &status, WNOHANG);
      if (ended == child_ || (ended < 0 && errno != EINTR)) {
        if (ended == child_) status_ = status;
        ended_ = true;
        break;
      }
      const int left = MillisecondsLeft(deadline);
      if (left == 0) break;
      if (process >= 0) {
        pollfd end{process, POLLIN, 0};
        poll(&end, 1, left);
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(left, 20)));
      }
    }
    if (process >= 0) close(process);
    return ended_;
  }

 private:
  pid_t child_;
  int toChild_;
  int fromChild_;
  int wakeRead_;
  int wakeWrite_;
  bool ended_ = false;  // collected by waitpid
  int status_ = 0;      // waitpid's, once ended_
};

class PosixKeeperStarter : public ProgramStarter {
 public:
  PosixKeeperStarter(std::string dataFolder, int quietMinutes)
      : dataFolder_(std::move(dataFolder)), quietMinutes_(quietMinutes) {}

  void Start(const std::string& program, const std::vector<std::string>& arguments,
             const std::string& workingFolder) override {
    const std::vector<std::string> keeperArguments =
        KeeperArguments(dataFolder_, quietMinutes_, workingFolder, program, arguments);
    const std::string keeper = ExecutablePath();
    const char* what = "the caption keeper";
    const auto [reportRead, reportWrite] = MakePipe(what, keeper);
    pid_t child = 0;
    try {
      child = Spawn(what, keeper, keeperArguments, "", {{reportWrite, 1}}, true);
    } catch (...) {
      close(reportRead);
      close(reportWrite);
      throw;
    }
    close(reportWrite);
    std::string report;
    char buffer[4096];
    for (;;) {
      const ssize_t got = read(reportRead, buffer, sizeof buffer);
      if (got > 0) {
        report.append(buffer, static_cast<size_t>(got));
        continue;
      }
      if (got < 0 && errno == EINTR) continue;
      break;
    }
    close(reportRead);
    ReapWhenItEnds(child);
    if (report == "started") return;
    if (report.empty()) Fail(what, keeper, "", "it ended before it started the browser");
    throw std::runtime_error(report);
  }

  PathStyle pathStyle() const override { return PathStyle::Posix; }

 private:
  std::string dataFolder_;
  int quietMinutes_;
};

}  // namespace

std::unique_ptr<ProgramStarter> MakeProgramStarter(bool endsAtOnce) {
  return std::make_unique<PosixProgramStarter>(endsAtOnce);
}

std::unique_ptr<PipedProgram> StartPipedProgram(const std::string& program,
                                                const std::vector<std::string>& arguments,
                                                const std::string& workingFolder) {
  const char* what = "the browser";
  int wake[2];
  if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) Fail(what, program, "", std::strerror(errno));
  std::pair<int, int> there{-1, -1};
  std::pair<int, int> back{-1, -1};
  try {
    there = MakePipe(what, program);
    back = MakePipe(what, program);
    const pid_t child = Spawn(what, program, arguments, workingFolder,
                              {{there.first, 3}, {back.second, 4}}, true);
    close(std::exchange(there.first, -1));
    close(std::exchange(back.second, -1));
    return std::make_unique<PosixPipedProgram>(child, there.second, back.first, wake[0], wake[1]);
  } catch (...) {
    for (int end : {there.first, there.second, back.first, back.second, wake[0], wake[1]})
      if (end >= 0) close(end);
    throw;
  }
}

std::unique_ptr<ProgramStarter> MakeKeeperStarter(const std::string& dataFolder,
                                                  int quietMinutes) {
  return std::make_unique<PosixKeeperStarter>(dataFolder, quietMinutes);
}

// The channel to the keeper's starter, once set aside.
static int keeperReportChannel = -1;

void SetAsideKeeperReportChannel() {
  // Nobody may read any more (the starter was killed): the keeper goes on all the same.
  signal(SIGPIPE, SIG_IGN);
  keeperReportChannel = fcntl(1, F_DUPFD_CLOEXEC, 10);
  const int nothing = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (nothing >= 0) {
    dup2(nothing, 1);
    close(nothing);
  }
}

void ReportToKeeperStarter(std::string_view failure) {
  if (keeperReportChannel < 0) return;
  const std::string_view report = failure.empty() ? std::string_view("started") : failure;
  while (write(keeperReportChannel, report.data(), report.size()) < 0 && errno == EINTR) {
  }
  close(keeperReportChannel);
  keeperReportChannel = -1;
}

}  // namespace rvx
