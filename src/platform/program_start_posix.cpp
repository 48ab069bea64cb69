// Starting the browser as a process of its own: executed directly (no shell),
// handed over to init so it never waits as a zombie and outlives RVX, with a
// failed exec reported back to the caller.
#include "platform/program_start.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace rvx {
namespace {

// What the started process reports through the error pipe when it cannot exec.
struct StartFailure {
  int stage;  // 0: changing to the working folder, 1: executing the program
  int error;
};

// Only async-signal-safe calls may follow fork() in a process that may have threads.
[[noreturn]] void ReportAndExit(int pipe, int stage) {
  const StartFailure failure{stage, errno};
  [[maybe_unused]] const ssize_t written = write(pipe, &failure, sizeof failure);
  _exit(127);
}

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

    const pid_t intermediate = fork();
    if (intermediate < 0) {
      const int error = errno;
      close(errorPipe[0]);
      close(errorPipe[1]);
      Fail(program, "", std::strerror(error));
    }
    if (intermediate == 0) {
      close(errorPipe[0]);
      // The browser gets a session of its own, so closing RVX's terminal does not end it.
      setsid();
      const pid_t browser = fork();
      if (browser < 0) ReportAndExit(errorPipe[1], 1);
      if (browser > 0) _exit(0);
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      if (!workingFolder.empty() && chdir(workingFolder.c_str()) != 0)
        ReportAndExit(errorPipe[1], 0);
      execv(executable.c_str(), argv.data());
      ReportAndExit(errorPipe[1], 1);
    }

    close(errorPipe[1]);
    while (waitpid(intermediate, nullptr, 0) < 0 && errno == EINTR) {
    }
    // The pipe closes on a successful exec; otherwise it carries the reason.
    StartFailure failure{};
    ssize_t got;
    while ((got = read(errorPipe[0], &failure, sizeof failure)) < 0 && errno == EINTR) {
    }
    close(errorPipe[0]);
    if (got == static_cast<ssize_t>(sizeof failure))
      Fail(program, failure.stage == 0 ? workingFolder : "", std::strerror(failure.error));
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
