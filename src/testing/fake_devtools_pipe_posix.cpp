/*
 * Moves unframed bytes over descriptors 3 and 4; FindDevToolsPipe must run first, because the
 * writes rely on the signal setting it makes.
 */
#include "testing/fake_devtools_pipe.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace rvx {

bool FindDevToolsPipe() {
  // Without this, writing after the reader has gone would kill the process instead of failing with
  // EPIPE.
  signal(SIGPIPE, SIG_IGN);
  if (fcntl(3, F_GETFD) >= 0 && fcntl(4, F_GETFD) >= 0) return true;
  std::fprintf(stderr, "fake browser: descriptors 3 and 4 are not open\n");
  return false;
}

std::string ReadDevToolsPipe() {
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(3, buffer, sizeof buffer);
    if (got > 0) return std::string(buffer, static_cast<size_t>(got));
    // Errors other than an interrupted read count as end of input.
    if (got == 0 || errno != EINTR) return {};
  }
}

bool WriteDevToolsPipe(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = write(4, bytes.data(), bytes.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // After a partial write of 60000 out of 65000 bytes, 5000 remain.
    bytes.remove_prefix(static_cast<size_t>(put));
  }
  return true;
}

void CloseDevToolsPipeEnd(int descriptor) { close(descriptor); }

bool DevToolsPipeBroken() {
  // Asked for nothing, poll still tells of a writer gone (POLLHUP) or a reader gone (POLLERR);
  // a closed descriptor is skipped.
  pollfd ends[2] = {{3, 0, 0}, {4, 0, 0}};
  if (poll(ends, 2, 0) <= 0) return false;
  for (const pollfd& end : ends)
    if (end.revents & (POLLHUP | POLLERR)) return true;
  return false;
}

}  // namespace rvx
