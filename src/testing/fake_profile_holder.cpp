// A stand-in for a browser that runs on a profile without any window: holds the
// profile's lock the way Chrome does and quits on SIGTERM, releasing it.
//
//   rvx-fake-profile-holder --lock PROFILE [ARGUMENT...]
//
// The further arguments only stand in its command line (a browser's
// --user-data-dir=...). Prints "ready" once it holds the lock and "released"
// when it has let go of it on SIGTERM, then exits. On SIGUSR1 it says whether
// a SIGTERM is waiting for it ("asked to quit") or not ("not asked to quit"):
// a signal sent before the SIGUSR1 is pending by then.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc < 3 || std::string(argv[1]) != "--lock") {
    std::fprintf(stderr, "usage: %s --lock PROFILE [ARGUMENT...]\n", argv[0]);
    return 2;
  }
  sigset_t heard;
  sigemptyset(&heard);
  sigaddset(&heard, SIGTERM);
  sigaddset(&heard, SIGUSR1);
  sigprocmask(SIG_BLOCK, &heard, nullptr);

  char host[256] = {};
  gethostname(host, sizeof host - 1);
  const std::string holder = std::string(host) + "-" + std::to_string(getpid());
  const std::string lock = std::string(argv[2]) + "/SingletonLock";
  if (symlink(holder.c_str(), lock.c_str()) != 0) {
    std::perror(lock.c_str());
    return 2;
  }
  std::printf("ready\n");
  std::fflush(stdout);

  for (int signal = 0; sigwait(&heard, &signal) == 0 && signal == SIGUSR1;) {
    sigset_t pending;
    sigpending(&pending);
    std::printf(sigismember(&pending, SIGTERM) ? "asked to quit\n" : "not asked to quit\n");
    std::fflush(stdout);
  }
  unlink(lock.c_str());
  std::printf("released\n");
  std::fflush(stdout);
  return 0;
}
