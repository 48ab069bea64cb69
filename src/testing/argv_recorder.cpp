// A stand-in for the browser in tests: writes what it was started with to the
// file named by RVX_RECORD_FILE, one field per line:
// the working folder, the parent process id, then every argument (argv[0] first),
// each preceded by its length so blanks, quotes and line breaks survive.
// With RVX_RECORD_SIGNALS set, it first writes to that file the numbers of the
// signals it was started with ignored, then on a second line those blocked.
// With RVX_RECORD_HOLD_UNTIL set, it then stays until that file exists (at most
// 60 s) and removes it to say it has gone.
// With RVX_RECORD_PRINT set, it prints that text as a line on stdout and again on
// stderr before it ends; with RVX_RECORD_EXIT set, it ends with that status, as a
// browser that fails at its start does.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

int main(int argc, char** argv) {
  const char* out = std::getenv("RVX_RECORD_FILE");
  if (!out) return 2;
  if (const char* signalsFile = std::getenv("RVX_RECORD_SIGNALS")) {
    std::ofstream file(signalsFile);
    sigset_t blocked;
    sigprocmask(SIG_SETMASK, nullptr, &blocked);
    for (int signal = 1; signal < NSIG; ++signal) {
      struct sigaction action;
      if (sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN)
        file << signal << ' ';
    }
    file << '\n';
    for (int signal = 1; signal < NSIG; ++signal)
      if (sigismember(&blocked, signal) == 1) file << signal << ' ';
    file << '\n';
  }
  const std::string partial = std::string(out) + ".partial";
  {
    std::ofstream file(partial, std::ios::binary);
    file << std::filesystem::current_path().string() << '\n' << getppid() << '\n';
    for (int i = 0; i < argc; ++i) {
      const std::string argument = argv[i];
      file << argument.size() << ':' << argument << '\n';
    }
  }
  // Appears whole or not at all for the test that polls for it.
  std::filesystem::rename(partial, out);

  if (const char* hold = std::getenv("RVX_RECORD_HOLD_UNTIL")) {
    // Holding the test runner's output open would make it wait for us.
    freopen("/dev/null", "w", stdout);
    freopen("/dev/null", "w", stderr);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!std::filesystem::exists(hold) && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::filesystem::remove(hold);
  }
  if (const char* print = std::getenv("RVX_RECORD_PRINT")) {
    std::printf("%s (stdout)\n", print);
    std::fflush(stdout);
    std::fprintf(stderr, "%s (stderr)\n", print);
  }
  if (const char* status = std::getenv("RVX_RECORD_EXIT")) return std::atoi(status);
  return 0;
}
