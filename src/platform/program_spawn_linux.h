// What every start of a program on Linux shares (the plain start, the piped program and the
// keeper's hand-over): a start made ready beforehand so that it allocates nothing and may follow
// a fork, the pipes a child gets on its descriptors 3 and 4, and the collecting of a child that
// ends while RVX runs. Internal to src/platform.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "core/system_failure.h"
#include "platform/system_error_text_posix.h"

extern char** environ;

namespace rvx::program_spawn {

[[noreturn]] inline void Fail(const std::string& what, const std::string& program,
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
    program_spawn::Fail(what, argv_[0], folderFailed ? workingFolder_ : "", error);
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
            const std::vector<Inherited>& inherited, bool quiet, int output = -1);

// The child usually outlives RVX and is then handed to init; while RVX runs, this collects it
// when it ends. Without a thread for that the child still runs, so the start has succeeded: it
// is then left for init to collect once RVX ends.
void ReapWhenItEnds(pid_t child);

// A pipe whose two ends are closed on exec and numbered above the descriptors a child gets,
// so that moving them to 3 and 4 can never overwrite one with the other.
std::pair<int, int> MakePipe(const std::string& what, const std::string& program);

// The milliseconds to the deadline, for poll.
int MillisecondsLeft(std::chrono::steady_clock::time_point deadline);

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

}  // namespace rvx::program_spawn
