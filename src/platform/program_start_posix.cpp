// Starting the browser as a process of its own: executed directly (no shell), in
// a session of its own so it outlives RVX and its terminal, reaped when it ends
// so it never lingers as a zombie, with a failed start reported to the caller.
#include "platform/program_start.h"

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

extern char** environ;

namespace rvx {
namespace {

class PosixProgramStarter : public ProgramStarter {
 public:
  void Start(const std::string& program, const std::vector<std::string>& arguments,
             const std::string& workingFolder) override {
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
    pid_t browser = 0;
    const int error = (onPath ? posix_spawnp : posix_spawn)(&browser, executable.c_str(), &actions,
                                                          &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) {
      // The folder comes from the program's own path, so it is only missing when the program is.
      const bool folderFailed = !workingFolder.empty() && access(workingFolder.c_str(), X_OK) != 0;
      Fail(program, folderFailed ? workingFolder : "", std::strerror(error));
    }

    // The browser usually outlives RVX and is then handed to init; while RVX runs, this
    // collects it when it ends. Without a thread for that the browser still runs, so the start
    // has succeeded: it is then left for init to collect once RVX ends.
    try {
      std::thread([browser] {
        while (waitpid(browser, nullptr, 0) < 0 && errno == EINTR) {
        }
      }).detach();
    } catch (const std::system_error&) {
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
