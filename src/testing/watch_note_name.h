// A keeper note as tests compare it: "reload end", "problem not-allowed", "event start()",
// "notice stopped page-not-loaded".
#pragma once

#include <string>

#include "keeper/report/log_line.h"
#include "keeper/report/watch_note.h"

namespace rvx::testing {

// The text is a fixed word for the kind followed by the field that kind uses, so notes that differ
// only in other fields compare as equal.
inline std::string WatchNoteName(const WatchNote& note) {
  switch (note.kind) {
    case WatchNote::Kind::Attached: return "attached " + note.target;
    case WatchNote::Kind::Event: return "event " + PageEventText(note.event);
    case WatchNote::Kind::Reloaded: return "reload " + ReloadReasonName(note.reason);
    case WatchNote::Kind::Restarted: return "restarted " + ReloadReasonName(note.reason);
    case WatchNote::Kind::EndingRenderer: return "ending " + ReloadReasonName(note.reason);
    case WatchNote::Kind::ReplacingWindow: return "replacing " + ReloadReasonName(note.reason);
    case WatchNote::Kind::WindowReplaced: return "window-replaced " + note.target;
    case WatchNote::Kind::Dialog: return "dialog " + note.dialog;
    case WatchNote::Kind::NotWatched: return "not-watched " + note.target;
    case WatchNote::Kind::Problem: return "problem " + note.error;
    case WatchNote::Kind::TextCut: return "text-cut " + note.target;
    case WatchNote::Kind::Notice:
      // The leading std::string makes each + join strings, as two plain literals cannot be added.
      // Any notice kind other than Stopped reads as "running-again".
      return std::string("notice ") +
             (note.notice.kind == CaptionsNotice::Kind::Stopped ? "stopped " : "running-again ") +
             std::string(StopCauseName(note.notice.cause));
  }
  // Reached only when the kind matches no case, as each case returns. With no default label,
  // compilers can warn when a new kind is left out.
  return "unknown";
}

}  // namespace rvx::testing
