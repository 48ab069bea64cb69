// A fresh folder under the system's temporary folder for one test, removed
// with everything in it when the test ends.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace rvx {

class TemporaryFolderForTests {
 public:
  TemporaryFolderForTests() {
    std::string pattern = (std::filesystem::temp_directory_path() / "rvx-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("Cannot create " + pattern);
    path_ = pattern;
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
