// Starting the browser as a process of its own: executed directly (no shell),
// handed over to init so it never waits as a zombie and outlives RVX, with a
// failed start reported back to the caller.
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

extern char** environ;

namespace rvx {
namespace {

class PosixProgramStarter : public ProgramStarter {
 public:
  void Start(const std::string& program, const std::vector<std::string>& arguments,
             const std::string& workingFolder) override {
    // The working folder changes before exec, so a relative program path is fixed here.
    std::error_code ignored;
    const std::string executable =
        program.empty() ? program : std::filesystem::absolute(program, ignored).string();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    int errorPipe[2];
    if (pipe2(errorPipe, O_CLOEXEC) != 0) Fail(program, "", std::strerror(errno));

    // Prepared before fork(): the intermediate process may not allocate.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    // The browser gets a session of its own, so closing RVX's terminal does not end it.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);

    // The intermediate process starts the browser and ends at once, so the browser is handed to
    // init: RVX never has to wait for it, and it runs on after RVX ends.
    const pid_t intermediate = fork();
    const int forkError = errno;
    if (intermediate == 0) {
      close(errorPipe[0]);
      pid_t browser;
      const int error =
          posix_spawn(&browser, executable.c_str(), &actions, &attributes, argv.data(), environ);
      if (error != 0) {
        [[maybe_unused]] const ssize_t written = write(errorPipe[1], &error, sizeof error);
      }
      _exit(0);
    }
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (intermediate < 0) {
      close(errorPipe[0]);
      close(errorPipe[1]);
      Fail(program, "", std::strerror(forkError));
    }

    close(errorPipe[1]);
    while (waitpid(intermediate, nullptr, 0) < 0 && errno == EINTR) {
    }
    // The pipe stays empty when the browser started; otherwise it carries the reason.
    int error = 0;
    ssize_t got;
    while ((got = read(errorPipe[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    close(errorPipe[0]);
    if (got == static_cast<ssize_t>(sizeof error)) {
      // The folder comes from the program's own path, so it is only missing when the program is.
      const bool folderFailed = !workingFolder.empty() && access(workingFolder.c_str(), X_OK) != 0;
      Fail(program, folderFailed ? workingFolder : "", std::strerror(error));
    }
  }

  PathStyle pathStyle() const override { return PathStyle::Posix; }

 private:
  [[noreturn]] static void Fail(const std::string& program, const std::string& folder,
                                const std::string& reason) {
    std::string message = "Cannot start the browser \"" + program + "\"";
    if (!folder.empty()) message += " in the folder \"" + folder + "\"";
    throw std::runtime_error(message + ": " + reason);
  }
};

}  // namespace

std::unique_ptr<ProgramStarter> MakeProgramStarter() {
  return std::make_unique<PosixProgramStarter>();
}

}  // namespace rvx
