// Starting the browser as a process of its own: executed directly (no shell), in
// a session of its own so it outlives RVX and its terminal, reaped when it ends
// so it never lingers as a zombie, with a failed start reported to the caller.
#include "platform/program_start.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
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
  void Start(const std::string& program, const std::vector<std::string>& arguments,
             const std::string& workingFolder) override {
    ReapWhenItEnds(Spawn("the browser", program, arguments, workingFolder, {}, false));
  }

  PathStyle pathStyle() const override { return PathStyle::Posix; }
};

class PosixPipedProgram : public PipedProgram {
 public:
  PosixPipedProgram(pid_t child, int toChild, int fromChild)
      : child_(child), toChild_(toChild), fromChild_(fromChild) {}
  ~PosixPipedProgram() override {
    close(toChild_);
    close(fromChild_);
  }

  std::string Read() override {
    char buffer[65536];
    for (;;) {
      const ssize_t got = read(fromChild_, buffer, sizeof buffer);
      if (got > 0) return std::string(buffer, static_cast<size_t>(got));
      if (got == 0 || errno != EINTR) return {};
    }
  }

  bool Write(std::string_view bytes) override {
    while (!bytes.empty()) {
      // MSG_NOSIGNAL needs a socket; a pipe's reader gone shows as EPIPE with SIGPIPE ignored.
      const ssize_t put = write(toChild_, bytes.data(), bytes.size());
      if (put < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      bytes.remove_prefix(static_cast<size_t>(put));
    }
    return true;
  }

  bool EndedAbnormally() const override { return ended_ && WIFSIGNALED(status_); }

  void Wait() override {
    while (!(ended_ = waitpid(child_, &status_, 0) == child_) && errno == EINTR) {
    }
  }

 private:
  pid_t child_;
  int toChild_;
  int fromChild_;
  bool ended_ = false;
  int status_ = 0;  // waitpid's, once ended_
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

std::unique_ptr<ProgramStarter> MakeProgramStarter() {
  return std::make_unique<PosixProgramStarter>();
}

std::unique_ptr<PipedProgram> StartPipedProgram(const std::string& program,
                                                const std::vector<std::string>& arguments,
                                                const std::string& workingFolder) {
  const char* what = "the browser";
  const auto [childReads, rvxWrites] = MakePipe(what, program);
  std::pair<int, int> back{-1, -1};
  try {
    back = MakePipe(what, program);
    const pid_t child = Spawn(what, program, arguments, workingFolder,
                              {{childReads, 3}, {back.second, 4}}, true);
    close(childReads);
    close(back.second);
    return std::make_unique<PosixPipedProgram>(child, rvxWrites, back.first);
  } catch (...) {
    for (int end : {childReads, rvxWrites, back.first, back.second})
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
