/*
 * Opens the browser's output log, cutting an overgrown one, and reads back its last lines. Both go
 * through ReadTail, which reads by position and so does not depend on where appends go.
 */
#include "platform/output_log_linux.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "platform/program_spawn_linux.h"

namespace rvx::program_spawn {
namespace {

// The browser's output log is kept as the keeper's log is: past this size it is cut to its
// newer half.
constexpr off_t kOutputLogBound = 256 * 1024;

// Reads the bytes of `descriptor` from `from` to its end, at most `most` of the last ones.
std::string ReadTail(int descriptor, off_t from, off_t most) {
  const off_t end = lseek(descriptor, 0, SEEK_END);
  if (end < 0) return {};
  from = std::max(from, end - most);
  // A log cut since `from` was noted may end before it; the size is then zero, not negative.
  std::string bytes(static_cast<size_t>(std::max<off_t>(end - from, 0)), '\0');
  size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t read = pread(descriptor, bytes.data() + got, bytes.size() - got, from + static_cast<off_t>(got));
    if (read < 0 && errno == EINTR) continue;
    if (read <= 0) break;
    got += static_cast<size_t>(read);
  }
  // The file may have shrunk while it was read, so only the bytes that arrived are kept.
  bytes.resize(got);
  return bytes;
}

}  // namespace

int OpenOutputLog(const std::string& path) {
  const int log =
      open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (log < 0) return -1;
  struct stat status {};
  // Asked of the open descriptor, not the path, so the answer holds for the very file that is
  // written.
  if (fstat(log, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(log);
    return -1;
  }
  if (status.st_size > kOutputLogBound) {
    std::string newer = ReadTail(log, 0, status.st_size / 2);
    // The half may begin inside a line: "ror\nnext\n" becomes "next\n". Without a line break it is
    // kept whole.
    if (const size_t line = newer.find('\n'); line != std::string::npos) newer.erase(0, line + 1);
    if (ftruncate(log, 0) == 0) {
      // With O_APPEND each write lands at the file's current end, so no seek is needed after the
      // cut.
      for (std::string_view left = newer; !left.empty();) {
        const ssize_t put = write(log, left.data(), left.size());
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) break;
        left.remove_prefix(static_cast<size_t>(put));
      }
    }
  }
  return log;
}

std::string LastOutput(const std::string& log, off_t from) {
  constexpr off_t kMostBytes = 4096;
  constexpr int kMostLines = 12;
  const OwnedDescriptor file(open(log.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return {};
  std::string text = ReadTail(file.get(), from, kMostBytes);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  size_t start = text.size();
  // Each step goes back to the line break before: in "a\nb", start goes from 3 to 1, then to npos,
  // which means the whole text is returned.
  for (int line = 0; line < kMostLines && start != std::string::npos && start > 0; ++line)
    start = text.rfind('\n', start - 1);
  return start == std::string::npos || start == text.size() ? text : text.substr(start + 1);
}

}  // namespace rvx::program_spawn
