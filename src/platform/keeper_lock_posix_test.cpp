// The lock file with a pipe or a link that another member of a shared data folder may put in its
// place (keeper_lock_test.cpp has a folder, as on Windows): nothing follows the link nor waits on
// the pipe (a look that did would hang here until the test's time limit), and a start is told
// what is there.
#include "platform/keeper_lock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/file_io.h"
#include "testing/planted_file_posix.h"
#include "testing/temporary_folder.h"

namespace rvx {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;

TEST(KeeperLockPosix, APipeOrALinkInItsPlaceIsNoLockAndIsLeftAlone) {
  for (const Planted planted : {Planted::NamedPipe, Planted::NamedPipeBeingRead, Planted::LinkToUsersFile,
                                Planted::LinkToNothing}) {
    SCOPED_TRACE(PlantedName(planted));
    TemporaryFolderForTests folder;
    const PlantedFile file(planted, folder.File(""), "RVX-captions.lock");
    const KeeperLockLook look = LookAtKeeperLock(file.path());
    EXPECT_EQ(look.found, KeeperLockLook::Found::NotAFile);
    EXPECT_THAT(look.problem, AllOf(HasSubstr("The lock file " + file.path()), HasSubstr("it is " + PlantedKind(planted)),
                                    HasSubstr("Remove it")));
    EXPECT_FALSE(KeeperHoldsLock(file.path()));
    // A keeper that meets it takes no lock and says the same.
    try {
      TakeKeeperLock(file.path());
      ADD_FAILURE() << "a lock was taken";
    } catch (const NotARegularFile& error) {
      EXPECT_EQ(error.what(), look.problem);
    }
    EXPECT_TRUE(file.UsersFilesUntouched());
    EXPECT_EQ(NonFileAt(file.path()).value_or(""), PlantedKind(planted));
    EXPECT_EQ(file.ReadFromPipe(), "");
  }
}

}  // namespace
}  // namespace rvx
