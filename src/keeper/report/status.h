// The keeper's status as its notes change it: what the status file says
// (keeper/report/status_file.h) after each note. ReportWriter (keeper/report/report_writer.h) keeps
// it and writes it.
#pragma once

#include <string_view>

#include "keeper/report/watch_note.h"
#include "keeper/report/status_file.h"

namespace rvx {

// The status after the note, at the local time clockText ("15:02").
void ApplyKeeperNote(KeeperStatus& status, const WatchNote& note, std::string_view clockText);

}  // namespace rvx
