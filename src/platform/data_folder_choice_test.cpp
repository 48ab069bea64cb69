/*
 * Runs one table of owners, groups and modes against a single user who belongs to two groups.
 */
#include "platform/data_folder_choice.h"

#include <gtest/gtest.h>

#include <vector>

namespace rvx {
namespace {

TEST(OnlyTheUsersSideMayWriteTest, AFolderOthersMayWriteToHoldsNoData) {
  constexpr uid_t kUser = 1000, kOtherUser = 1001;
  constexpr gid_t kUsersGroup = 1000, kTeam = 2000, kStrangers = 3000;
  // Leaves out kStrangers, so a 0775 folder of that group owned by the user fails on the group
  // check alone.
  const std::vector<gid_t> usersGroups{kUsersGroup, kTeam};
  // Modes are octal: 0775 adds group write to 0755, and 0777 adds write for others; the sticky bit
  // in 01777 does not change the refusal.
  const struct {
    const char* what;
    FolderOwnership folder;
    bool keepsData;
  } cases[] = {
      {"owned by the user, 0755", {kUser, kUsersGroup, 0755}, true},
      {"the user's private group, 0775", {kUser, kUsersGroup, 0775}, true},
      {"root and a team the user is in, 0775", {0, kTeam, 0775}, true},
      {"root, 0755", {0, 0, 0755}, true},
      {"a group the user is not in, 0775", {kUser, kStrangers, 0775}, false},
      {"root and a group the user is not in, 0775", {0, kStrangers, 0775}, false},
      {"anyone, 1777", {0, 0, 01777}, false},
      {"anyone, 0777", {kUser, kUsersGroup, 0777}, false},
      {"owned by another user, 0755", {kOtherUser, kUsersGroup, 0755}, false},
      {"owned by another user in the user's team, 0775", {kOtherUser, kTeam, 0775}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(OnlyTheUsersSideMayWrite(c.folder, kUser, usersGroups), c.keepsData);
  }
}

}  // namespace
}  // namespace rvx
