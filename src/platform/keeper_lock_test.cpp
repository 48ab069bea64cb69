#include "platform/keeper_lock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/file_io.h"

#include "testing/temporary_folder.h"

namespace rvx {
namespace {

// A lock taken here is held until the test program ends, as a keeper holds it; each test takes
// its own file.
TEST(KeeperLock, OnlyAKeeperHoldsIt) {
  TemporaryFolderForTests folder;
  const std::string path = folder.File("RVX-captions.lock");
  // No keeper ever ran in the folder.
  EXPECT_FALSE(KeeperHoldsLock(path));
  // One that ended left the file: asking does not take the lock away from the next keeper.
  std::ofstream(path).put('\n');
  EXPECT_FALSE(KeeperHoldsLock(path));
  EXPECT_FALSE(KeeperHoldsLock(path));
  EXPECT_TRUE(TakeKeeperLock(path));
  EXPECT_TRUE(KeeperHoldsLock(path));
  // A second keeper for the same folder does not get it.
  EXPECT_FALSE(TakeKeeperLock(path));
  EXPECT_TRUE(KeeperHoldsLock(path));
}

TEST(KeeperLock, AProgramThatHasTheFileOpenDoesNotTakeItAway) {
  TemporaryFolderForTests folder;
  const std::string path = folder.File("RVX-captions.lock");
  std::ofstream(path).put('\n');
  // Opened for reading and writing and shared for both, as a viewer or a backup may.
  std::fstream reader(path, std::ios::in | std::ios::out);
  ASSERT_TRUE(reader.is_open());
  EXPECT_FALSE(KeeperHoldsLock(path));
  EXPECT_TRUE(TakeKeeperLock(path));
  EXPECT_TRUE(KeeperHoldsLock(path));
}

// A folder in its place (another member of a shared data folder may make one) is no lock: nobody
// holds it, a start is told what it is, and a keeper takes no lock.
TEST(KeeperLock, AFolderInItsPlaceIsNoLockAndIsLeftAlone) {
  TemporaryFolderForTests folder;
  const std::string path = folder.File("RVX-captions.lock");
  std::filesystem::create_directory(path);
  const KeeperLockLook look = LookAtKeeperLock(path);
  EXPECT_EQ(look.found, KeeperLockLook::Found::NotAFile);
  EXPECT_NE(look.problem.find("it is a folder"), std::string::npos) << look.problem;
  EXPECT_FALSE(KeeperHoldsLock(path));
  EXPECT_THROW(TakeKeeperLock(path), NotARegularFile);
  EXPECT_TRUE(std::filesystem::is_directory(path));
}

}  // namespace
}  // namespace rvx
