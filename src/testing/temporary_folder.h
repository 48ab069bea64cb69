// A fresh folder under the system's temporary folder for one test, for its
// owner only (as a Wayland runtime folder must be), removed with everything in
// it when the test ends.
#pragma once

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

namespace rvx {

class TemporaryFolderForTests {
 public:
  TemporaryFolderForTests() {
    // A new folder of a name no other test holds; create_directory says whether it was new.
    std::random_device seed;
    std::mt19937_64 random(seed());
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
      path_ = base / ("rvx-test-" + std::to_string(random() % 1000000000));
      std::error_code error;
      if (std::filesystem::create_directory(path_, error)) {
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
        return;
      }
    }
    throw std::runtime_error("Cannot create a folder in " + base.string());
  }
  ~TemporaryFolderForTests() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TemporaryFolderForTests(const TemporaryFolderForTests&) = delete;
  TemporaryFolderForTests& operator=(const TemporaryFolderForTests&) = delete;

  std::string File(const std::string& name) const { return (path_ / name).string(); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace rvx
