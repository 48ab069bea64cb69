// Whether the program's own folder may hold a user's settings and browser profile
// on a system with owners, groups and modes (Linux).
#pragma once

#include <sys/types.h>

#include <span>

namespace rvx {

// Who owns a folder and who may write to it, as stat gives them.
struct FolderOwnership {
  uid_t owner;
  gid_t group;
  mode_t mode;
};

// True when no one but the user, root and the user's own groups may put files into the folder: it
// is owned by the user or by root, others may not write to it, and a group that may write to it is
// one of `userGroups` (a team folder is shared on purpose). Anyone else could plant a settings file
// that names a program of theirs as the browser. Whether the user may write there is not asked.
bool OnlyTheUsersSideMayWrite(const FolderOwnership& folder, uid_t user,
                              std::span<const gid_t> userGroups);

}  // namespace rvx
