// The keeper's hand-over on Linux: StartBrowserAndKeeper starts the browser on its pipe from a
// keeper-to-be (a vfork-like clone of RVX), so that the browser is the keeper's child, and then
// becomes the keeper by exec; TakeOverPipedProgram is the keeper's side, which finds the browser
// and the pipe it was handed.
#include "platform/program_start.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

#include "platform/app_paths.h"
#include "platform/output_log_linux.h"
#include "platform/piped_program_linux.h"
#include "platform/program_spawn_linux.h"

namespace rvx {
namespace {

using program_spawn::Fail;
using program_spawn::MakePipe;
using program_spawn::OpenOutputLog;
using program_spawn::OwnedDescriptor;
using program_spawn::PreparedSpawn;
using program_spawn::ReapWhenItEnds;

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
  return program_spawn::MakePipedProgram(browser, 3, 4, wake[0], wake[1]);
}

}  // namespace rvx
