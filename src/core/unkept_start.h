// Captions that started but that the caption keeper cannot keep running, told after the start:
// why, and the path to act on. what() holds the English sentence for -auto and the logs; the
// settings window words it from the fields.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace rvx {

class UnkeptStart : public std::runtime_error {
 public:
  enum class Cause {
    LockNotAFile,   // something that is no regular file is in the keeper's lock file's place
    ProfileInUse,   // a browser window of the profile RVX did not start took the start over
  };
  UnkeptStart(const std::string& english, Cause cause, std::string path)
      : std::runtime_error(english), cause(cause), path(std::move(path)) {}

  Cause cause;
  std::string path;  // the lock file, or the profile's folder
};

}  // namespace rvx
