// Whole-file reads and atomic replacement with POSIX calls.
#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace rvx {
namespace fs = std::filesystem;
namespace {

[[noreturn]] void Fail(const char* what, const std::string& path, int error) {
  throw std::runtime_error(std::string(what) + " " + path + ": " + std::strerror(error));
}

// Closes the descriptor and removes the temporary file unless released.
class TemporaryFile {
 public:
  TemporaryFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~TemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  int Close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }
  void Release() { path_.clear(); }

 private:
  int fd_;
  std::string path_;
};

// A settings file kept elsewhere through a symbolic link stays there: the link's
// target is what gets replaced, as a write in place would.
std::string ResolveLinks(const std::string& path) {
  char resolved[PATH_MAX];
  struct stat info;
  if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode) &&
      ::realpath(path.c_str(), resolved))
    return resolved;
  return path;
}

TemporaryFile CreateTemporaryBeside(const std::string& path, const std::string& shownPath) {
  static std::atomic<unsigned> counter{0};
  const fs::path target(path);
  for (int attempt = 0;; ++attempt) {
    std::string name = (target.parent_path() /
                        ("." + target.filename().string() + "." + std::to_string(::getpid()) + "." +
                         std::to_string(counter++) + ".tmp"))
                           .string();
    // The mode before the umask, as for any newly created file.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return TemporaryFile(fd, std::move(name));
    if (errno != EEXIST || attempt == 100) Fail("Cannot save", shownPath, errno);
  }
}

}  // namespace

std::optional<std::string> ReadFileIfExists(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    Fail("Cannot read", path, errno);
  }
  std::string bytes;
  struct stat info;
  if (::fstat(fd, &info) == 0 && info.st_size > 0) bytes.reserve(info.st_size);
  char buffer[65536];
  for (;;) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count == 0) break;
    if (count < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      Fail("Cannot read", path, error);
    }
    bytes.append(buffer, count);
  }
  ::close(fd);
  return bytes;
}

void ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
  const std::string target = ResolveLinks(path);
  const fs::path folder = fs::path(target).parent_path();
  if (!folder.empty()) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
      throw std::runtime_error("Cannot save " + path + ": cannot create the folder " +
                               folder.string() + ": " + error.message());
  }

  TemporaryFile temporary = CreateTemporaryBeside(target, path);
  struct stat old;
  if (::stat(target.c_str(), &old) == 0) ::fchmod(temporary.fd(), old.st_mode & 07777);

  for (std::size_t written = 0; written < bytes.size();) {
    const ssize_t count = ::write(temporary.fd(), bytes.data() + written, bytes.size() - written);
    if (count < 0) {
      if (errno == EINTR) continue;
      Fail("Cannot save", path, errno);
    }
    written += count;
  }
  if (::fsync(temporary.fd()) != 0) Fail("Cannot save", path, errno);
  if (temporary.Close() != 0) Fail("Cannot save", path, errno);
  if (::rename(temporary.path().c_str(), target.c_str()) != 0) Fail("Cannot save", path, errno);
  temporary.Release();

  // Makes the rename itself durable; the new file is in place already, so a
  // failure here changes nothing the caller could act on.
  const int folderFd =
      ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd >= 0) {
    ::fsync(folderFd);
    ::close(folderFd);
  }
}

}  // namespace rvx
