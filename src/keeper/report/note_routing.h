// Where each of the watch's notes goes: every note to the report (its log line and
// the status file), and the notices (the captions stopped for good, or run again)
// to the desktop notification as well. The keeper's main only wires the two.
#pragma once

#include "keeper/report/notice_sender.h"
#include "keeper/report/report_writer.h"
#include "keeper/report/watch_note.h"

namespace rvx {

void RouteNote(const WatchNote& note, ReportWriter& report, NoticeSender& notices);

}  // namespace rvx
