/*
 * Decides from the passed values alone, without reading the file system.
 */
#include "platform/data_folder_choice.h"

#include <sys/stat.h>

#include <algorithm>

namespace rvx {

bool OnlyTheUsersSideMayWrite(const FolderOwnership& folder, uid_t user,
                              std::span<const gid_t> userGroups) {
  if (folder.owner != user && folder.owner != 0) return false;
  if (folder.mode & S_IWOTH) return false;
  // The group counts only with its write bit set: 0755 passes with any group.
  return !(folder.mode & S_IWGRP) ||
         std::find(userGroups.begin(), userGroups.end(), folder.group) != userGroups.end();
}

}  // namespace rvx
