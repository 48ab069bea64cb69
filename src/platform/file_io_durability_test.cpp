// The save's durability, seen in the calls it makes: this program stands in for
// the C library's fsync and rename, records them, and passes them on.
#include <dlfcn.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "testing/file_bytes.h"
#include "testing/temporary_folder.h"

namespace {

std::vector<std::string> calls;

std::string PathOf(int fd) {
  std::error_code error;
  return std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), error).string();
}

}  // namespace

extern "C" int fsync(int fd) {
  calls.push_back("fsync " + PathOf(fd));
  static const auto next = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
  return next(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept {
  calls.push_back(std::string("rename ") + from + " " + to);
  static const auto next = reinterpret_cast<int (*)(const char*, const char*)>(dlsym(RTLD_NEXT, "rename"));
  return next(from, to);
}

namespace rvx {
namespace {

// A power cut after the save must find the old file or the whole new one: the new bytes reach the
// disk before the rename puts them in place, and the rename itself is made durable after it.
TEST(ReplaceFileAtomically, TheNewBytesAreOnDiskBeforeTheRenameAndTheRenameAfterIt) {
  TemporaryFolderForTests folder;
  const std::string path = folder.File("RVX.ini");
  WriteBytes(path, "old");
  calls.clear();
  ReplaceFileAtomically(path, "new");
  const std::vector<std::string> made = calls;
  ASSERT_EQ(made.size(), 3u) << ::testing::PrintToString(made);
  const std::string temporary = made[1].substr(std::string("rename ").size(), made[1].find(' ', 7) - 7);
  EXPECT_EQ(made[0], "fsync " + temporary);
  EXPECT_EQ(made[1], "rename " + temporary + " " + path);
  EXPECT_EQ(made[2], "fsync " + folder.path().string());
  EXPECT_EQ(ReadBytes(path), "new");
}

}  // namespace
}  // namespace rvx
