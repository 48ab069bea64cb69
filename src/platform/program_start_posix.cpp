// Starting the browser as a process of its own: executed directly (no shell), in
// a session of its own so it outlives RVX and its terminal, reaped when it ends
// so it never lingers as a zombie, with a failed start reported to the caller.
#include "platform/program_start.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sched.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

#include "core/system_failure.h"
#include "platform/app_paths.h"
#include "platform/system_error_text_posix.h"

extern char** environ;

namespace rvx {
namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& program,
                       const std::string& folder, int error) {
  std::string message = "Cannot start " + what + " \"" + program + "\"";
  if (!folder.empty()) message += " in the folder \"" + folder + "\"";
  const std::string reason = SystemErrorText(error);
  throw SystemFailure(message + ": " + reason, FailedStep::StartProgram, program, FailureCause::SystemError,
                      ErrorCodes::Posix, error, reason);
}

// Descriptor `target` of the new program is `source` of RVX; every other descriptor of RVX
// is closed on exec (RVX opens them all so).
struct Inherited {
  int source;
  int target;
};

// A program's start, made ready beforehand so that the start itself (Run) allocates nothing
// and may follow a fork.
class PreparedSpawn {
 public:
  PreparedSpawn(const std::string& program, const std::vector<std::string>& arguments,
                const std::string& workingFolder, const std::vector<Inherited>& inherited,
                bool quiet, int output = -1)
      : onPath_(program.find('/') == std::string::npos), workingFolder_(workingFolder) {
    // A name without "/" is looked up on PATH as a shell would. Any other path is fixed here,
    // as the working folder changes before exec.
    std::error_code ignored;
    executable_ = onPath_ ? program : std::filesystem::absolute(program, ignored).string();
    argv_.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) argv_.push_back(const_cast<char*>(argument.c_str()));
    argv_.push_back(nullptr);

    posix_spawn_file_actions_init(&actions_);
    if (!workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions_, workingFolder.c_str());
    // The program's output goes to `output` when there is one, else nowhere when it is to be
    // quiet, else where RVX's goes.
    if (quiet || output >= 0) posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0);
    if (output >= 0) {
      posix_spawn_file_actions_adddup2(&actions_, output, 1);
      posix_spawn_file_actions_adddup2(&actions_, output, 2);
    } else if (quiet) {
      posix_spawn_file_actions_addopen(&actions_, 1, "/dev/null", O_WRONLY, 0);
      posix_spawn_file_actions_addopen(&actions_, 2, "/dev/null", O_WRONLY, 0);
    }
    for (const Inherited& descriptor : inherited)
      posix_spawn_file_actions_adddup2(&actions_, descriptor.source, descriptor.target);
    posix_spawnattr_init(&attributes_);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes_, &none);
    // Ignored signals survive exec: started from a background job or under nohup, the browser
    // would otherwise ignore Ctrl+C, hang-ups and broken pipes, or never see its children end.
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(&attributes_, &all);
    posix_spawnattr_setflags(&attributes_,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  ~PreparedSpawn() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
  }
  PreparedSpawn(const PreparedSpawn&) = delete;
  PreparedSpawn& operator=(const PreparedSpawn&) = delete;

  // Starts the program detached; 0 and its process id, or the system's error. glibc's
  // posix_spawn returns only once the exec has succeeded or failed, with its reason.
  int Run(pid_t& child) {
    return (onPath_ ? posix_spawnp : posix_spawn)(&child, executable_.c_str(), &actions_,
                                                  &attributes_, argv_.data(), environ);
  }

  // Throws the error of a failed Run, naming `what`.
  [[noreturn]] void Fail(const std::string& what, int error) const {
    // The system's reason names no cause a person can act on for a folder (EACCES) or a program
    // that is not there; the message then says which and what to do.
    if (!onPath_) {
      struct stat status {};
      const bool exists = stat(executable_.c_str(), &status) == 0;
      const std::string start = "Cannot start " + what + " \"" + argv_[0] + "\": ";
      const std::string choose =
          "choose the browser's program with Browse in the settings window, or name it in RVX.ini "
          "(GoogleChrome=).";
      const std::string reason = SystemErrorText(error);
      // A folder is told as one, whatever the system's code for it (EACCES).
      if (exists && S_ISDIR(status.st_mode))
        throw SystemFailure(start + "it is a folder, not a program (" + reason + "); " + choose,
                            FailedStep::StartProgram, argv_[0], FailureCause::SystemError, ErrorCodes::Posix, EISDIR,
                            reason);
      if (!exists && error == ENOENT)
        throw SystemFailure(start + "it is not installed there (" + reason + "). Install Google Chrome, or " + choose,
                            FailedStep::StartProgram, argv_[0], FailureCause::SystemError, ErrorCodes::Posix, error,
                            reason);
    }
    // The folder comes from the program's own path, so it is only missing when the program is.
    const bool folderFailed = !workingFolder_.empty() && access(workingFolder_.c_str(), X_OK) != 0;
    rvx::Fail(what, argv_[0], folderFailed ? workingFolder_ : "", error);
  }

 private:
  bool onPath_;
  std::string workingFolder_;
  std::string executable_;
  std::vector<char*> argv_;
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
};

// Starts the program detached and returns its process id; throws naming `what` on failure.
pid_t Spawn(const std::string& what, const std::string& program,
            const std::vector<std::string>& arguments, const std::string& workingFolder,
            const std::vector<Inherited>& inherited, bool quiet, int output = -1) {
  PreparedSpawn spawn(program, arguments, workingFolder, inherited, quiet, output);
  pid_t child = 0;
  if (const int error = spawn.Run(child); error != 0) spawn.Fail(what, error);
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

// The browser's output log is kept as the keeper's log is: past this size it is cut to its
// newer half.
constexpr off_t kOutputLogBound = 256 * 1024;

// A descriptor closed when it goes out of scope.
class OwnedDescriptor {
 public:
  explicit OwnedDescriptor(int descriptor = -1) : descriptor_(descriptor) {}
  ~OwnedDescriptor() {
    if (descriptor_ >= 0) close(descriptor_);
  }
  OwnedDescriptor(const OwnedDescriptor&) = delete;
  OwnedDescriptor& operator=(const OwnedDescriptor&) = delete;
  int get() const { return descriptor_; }

 private:
  int descriptor_;
};

// Reads the bytes of `descriptor` from `from` to its end, at most `most` of the last ones.
std::string ReadTail(int descriptor, off_t from, off_t most) {
  const off_t end = lseek(descriptor, 0, SEEK_END);
  if (end < 0) return {};
  from = std::max(from, end - most);
  std::string bytes(static_cast<size_t>(std::max<off_t>(end - from, 0)), '\0');
  size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t read = pread(descriptor, bytes.data() + got, bytes.size() - got, from + static_cast<off_t>(got));
    if (read < 0 && errno == EINTR) continue;
    if (read <= 0) break;
    got += static_cast<size_t>(read);
  }
  bytes.resize(got);
  return bytes;
}

// The output log at `path`, opened for appending (created for the user alone); one past its bound
// is first cut, in place, to its newer half from a line's start, so that an earlier browser still
// writing to it goes on at its end. -1 when it cannot be opened, and when something else stands in
// its place: in a shared data folder a link or a named pipe there is another member's, never to be
// written through or waited on.
int OpenOutputLog(const std::string& path) {
  const int log =
      open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (log < 0) return -1;
  struct stat status {};
  if (fstat(log, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(log);
    return -1;
  }
  if (status.st_size > kOutputLogBound) {
    std::string newer = ReadTail(log, 0, status.st_size / 2);
    if (const size_t line = newer.find('\n'); line != std::string::npos) newer.erase(0, line + 1);
    if (ftruncate(log, 0) == 0) {
      for (std::string_view left = newer; !left.empty();) {
        const ssize_t put = write(log, left.data(), left.size());
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) break;
        left.remove_prefix(static_cast<size_t>(put));
      }
    }
  }
  return log;
}

// The last lines of what a program wrote to its log from `from` on.
std::string LastOutput(const std::string& log, off_t from) {
  constexpr off_t kMostBytes = 4096;
  constexpr int kMostLines = 12;
  const OwnedDescriptor file(open(log.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return {};
  std::string text = ReadTail(file.get(), from, kMostBytes);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  size_t start = text.size();
  for (int line = 0; line < kMostLines && start != std::string::npos && start > 0; ++line)
    start = text.rfind('\n', start - 1);
  return start == std::string::npos || start == text.size() ? text : text.substr(start + 1);
}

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

// Writes the number in decimal, and a terminating zero, into `out`; allocates nothing, for the
// child of a fork.
void WriteDecimal(long long number, char* out) {
  char digits[24];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number > 0);
  for (int i = 0; i < count; ++i) out[i] = digits[count - 1 - i];
  out[count] = '\0';
}

}  // namespace

std::unique_ptr<ProgramStarter> MakeProgramStarter(bool endsAtOnce, const std::string& outputLog) {
  return std::make_unique<PosixProgramStarter>(endsAtOnce, outputLog);
}

std::unique_ptr<PipedProgram> StartPipedProgram(const std::string& program,
                                                const std::vector<std::string>& arguments,
                                                const std::string& workingFolder) {
  const char* what = "the browser";
  int wake[2];
  if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) Fail(what, program, "", errno);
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

namespace {

// What the keeper-to-be is given, and what it tells back, in RVX's own memory.
struct KeeperToBe {
  PreparedSpawn* browser;
  int toBrowser;    // the keeper's end of the pipe the browser reads on its 3
  int fromBrowser;  // the keeper's end of the pipe the browser writes on its 4
  const char* keeper;
  char* const* keeperArgv;
  char* handOver;  // room in keeperArgv for the browser's process id
  int browserFailed = 0;  // the browser's start: 0, or the system's error
  int keeperFailed = 0;   // the keeper's exec: 0, or the system's error
};

// The keeper-to-be: starts the browser, so that the browser is its child, and becomes the keeper
// by exec. It runs in RVX's memory while RVX waits, as a vfork child does: only calls that
// allocate nothing and take no lock. Not instrumented by AddressSanitizer, which cannot follow a
// process onto a stack of RVX's making and says so on the way to _exit.
__attribute__((no_sanitize_address)) int BecomeKeeper(void* argument) {
  KeeperToBe& self = *static_cast<KeeperToBe*>(argument);
  setsid();
  pid_t started = 0;
  self.browserFailed = self.browser->Run(started);
  if (self.browserFailed != 0) _exit(1);
  WriteDecimal(started, self.handOver);
  dup2(self.toBrowser, 3);
  dup2(self.fromBrowser, 4);
  const int nothing = open("/dev/null", O_RDWR);
  for (int standard = 0; standard < 3; ++standard) dup2(nothing, standard);
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  for (int signal = 1; signal < NSIG; ++signal) sigaction(signal, &plain, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  execv(self.keeper, self.keeperArgv);
  self.keeperFailed = errno;
  _exit(127);
}

}  // namespace

void StartBrowserAndKeeper(const std::string& program, const std::vector<std::string>& arguments,
                           const std::string& workingFolder,
                           std::vector<std::string> keeperArguments, std::size_t handOverAt,
                           bool endsAtOnce, const std::string& outputLog) {
  const char* what = "the browser";
  const std::string keeper = ExecutablePath();
  // The hand-over is the browser's process id, written in place once the browser has started.
  keeperArguments.at(handOverAt).assign(24, '\0');
  std::vector<char*> keeperArgv{const_cast<char*>(keeper.c_str())};
  for (std::string& argument : keeperArguments) keeperArgv.push_back(argument.data());
  keeperArgv.push_back(nullptr);

  // there: the browser reads it on 3, the keeper writes it on 3; back: the browser writes it on
  // 4, the keeper reads it on 4.
  std::pair<int, int> there{-1, -1}, back{-1, -1};
  auto closeAll = [&] {
    for (int end : {there.first, there.second, back.first, back.second})
      if (end >= 0) close(end);
    there = back = {-1, -1};
  };
  try {
    there = MakePipe(what, program);
    back = MakePipe(what, program);
    const OwnedDescriptor log(outputLog.empty() ? -1 : OpenOutputLog(outputLog));
    PreparedSpawn browser(program, arguments, workingFolder, {{there.first, 3}, {back.second, 4}}, true,
                          log.get());
    KeeperToBe keeperToBe{&browser, there.second, back.first, keeper.c_str(), keeperArgv.data(),
                          keeperArguments[handOverAt].data()};
    // The keeper-to-be shares RVX's memory and RVX waits until it has exec'd or ended (as
    // posix_spawn does), so RVX waits for the browser's start and the exec alone, and reads
    // their outcome from keeperToBe. No signal handler of RVX's may run in it.
    // Its stack: untouched until used, as glibc's posix_spawn makes its own.
    constexpr std::size_t kStackSize = 64 * 1024;
    const auto stack = std::make_unique_for_overwrite<char[]>(kStackSize);
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    const pid_t child = clone(BecomeKeeper, stack.get() + kStackSize,
                              CLONE_VM | CLONE_VFORK | SIGCHLD, &keeperToBe);
    const int error = errno;
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    closeAll();
    if (child < 0) Fail("the caption keeper", keeper, "", error);
    if (!endsAtOnce) ReapWhenItEnds(child);
    if (keeperToBe.browserFailed != 0) browser.Fail(what, keeperToBe.browserFailed);
    // The browser runs, but nobody holds its pipe: it ends with it.
    if (keeperToBe.keeperFailed != 0)
      Fail("the caption keeper", keeper, "", keeperToBe.keeperFailed);
  } catch (...) {
    closeAll();
    throw;
  }
}

std::unique_ptr<PipedProgram> TakeOverPipedProgram(std::string_view handOver) {
  pid_t browser = 0;
  const auto [end, error] = std::from_chars(handOver.data(), handOver.data() + handOver.size(), browser);
  if (error != std::errc() || end != handOver.data() + handOver.size() || browser <= 0)
    throw std::runtime_error("The caption keeper was handed no browser (\"" + std::string(handOver) + "\")");
  int wake[2];
  if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0)
    throw std::runtime_error(std::string("The caption keeper cannot make a pipe: ") + std::strerror(errno));
  // The ends its starter left on 3 and 4 are the keeper's alone: no program it starts inherits them.
  for (int descriptor : {3, 4}) fcntl(descriptor, F_SETFD, FD_CLOEXEC);
  return std::make_unique<PosixPipedProgram>(browser, 3, 4, wake[0], wake[1]);
}

}  // namespace rvx
