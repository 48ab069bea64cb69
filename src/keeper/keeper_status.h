// The keeper's status as its notes change it: what the status file says
// (keeper_status_file.h) after each note. KeeperReport (keeper_report.h) keeps
// it and writes it.
#pragma once

#include <string_view>

#include "keeper/keeper_note.h"
#include "keeper/keeper_status_file.h"

namespace rvx {

// The status after the note, at the local time clockText ("15:02").
void ApplyKeeperNote(KeeperStatus& status, const KeeperNote& note, std::string_view clockText);

}  // namespace rvx
