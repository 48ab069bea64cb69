#include "keeper/report/note_routing.h"

namespace rvx {

void RouteNote(const WatchNote& note, ReportWriter& report, NoticeSender& notices) {
  // The report first: the status file says the notice's words by the time the desktop does.
  report.Note(note);
  if (note.kind == WatchNote::Kind::Notice) notices.Tell(note.notice);
}

}  // namespace rvx
