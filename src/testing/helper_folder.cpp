// The parts of child_process.h that are the same on every platform.
#include <filesystem>
#include <thread>

#include "platform/app_paths.h"
#include "testing/child_process.h"

namespace rvx::testing {

std::string HelperFolder() {
  const std::string path = ExecutablePath();
  return path.substr(0, path.find_last_of("/\\") + 1);
}

void RemoveScratchFolder(const std::string& folder) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  std::error_code error;
  while (std::filesystem::remove_all(folder, error), error &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

}  // namespace rvx::testing
