// An X display name that no server on this machine answers to, for tests of
// what RVX does when the display is gone.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

namespace rvx::testing {

// ":N" for an N that has neither an X server's lock file nor its socket.
inline std::string UnusedDisplay() {
  std::mt19937 random(std::random_device{}() ^ static_cast<unsigned>(::getpid()));
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const std::string number = std::to_string(1000 + random() % 30000);
    std::error_code error;
    if (!std::filesystem::exists("/tmp/.X" + number + "-lock", error) &&
        !std::filesystem::exists("/tmp/.X11-unix/X" + number, error))
      return ":" + number;
  }
  throw std::runtime_error("every display number tried is in use");
}

}  // namespace rvx::testing
