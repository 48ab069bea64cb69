// The piped program on Linux (StartPipedProgram): a program started with a pipe on its
// descriptors 3 and 4, as the browser's --remote-debugging-pipe expects, whose reads can be
// stopped from another thread and whose writes and waits each have a bound.
#include "platform/piped_program_linux.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/program_spawn_linux.h"

namespace rvx {
namespace {

using program_spawn::Fail;
using program_spawn::MakePipe;
using program_spawn::MillisecondsLeft;
using program_spawn::Spawn;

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

}  // namespace

std::unique_ptr<PipedProgram> program_spawn::MakePipedProgram(pid_t child, int toChild, int fromChild,
                                                              int wakeRead, int wakeWrite) {
  return std::make_unique<PosixPipedProgram>(child, toChild, fromChild, wakeRead, wakeWrite);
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
    return program_spawn::MakePipedProgram(child, there.second, back.first, wake[0], wake[1]);
  } catch (...) {
    for (int end : {there.first, there.second, back.first, back.second, wake[0], wake[1]})
      if (end >= 0) close(end);
    throw;
  }
}

}  // namespace rvx
