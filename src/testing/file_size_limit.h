// Makes every write past a given file size fail with EFBIG for as long as it
// lives, the way a full disk stops a write midway.
#pragma once

#include <signal.h>
#include <sys/resource.h>

namespace rvx {

class FileSizeLimitForTests {
 public:
  explicit FileSizeLimitForTests(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    savedSignal_ = ::signal(SIGXFSZ, SIG_IGN);  // the error, not the signal
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimitForTests() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, savedSignal_);
  }
  FileSizeLimitForTests(const FileSizeLimitForTests&) = delete;
  FileSizeLimitForTests& operator=(const FileSizeLimitForTests&) = delete;

 private:
  rlimit saved_;
  sighandler_t savedSignal_;
};

}  // namespace rvx
