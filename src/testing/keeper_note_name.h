// A keeper note as tests compare it: "reload end", "problem not-allowed", "event start()",
// "notice stopped page-not-loaded".
#pragma once

#include <string>

#include "keeper/keeper_log_line.h"
#include "keeper/keeper_note.h"

namespace rvx::testing {

// The first word stands for the kind and the rest comes from the field chosen for it, so a
// comparison of these texts misses differences elsewhere: two Reloaded notes with the same reason
// but different targets read the same.
inline std::string KeeperNoteName(const KeeperNote& note) {
  switch (note.kind) {
    case KeeperNote::Kind::Attached: return "attached " + note.target;
    case KeeperNote::Kind::Event: return "event " + PageEventText(note.event);
    case KeeperNote::Kind::Reloaded: return "reload " + ReloadReasonName(note.reason);
    case KeeperNote::Kind::Restarted: return "restarted " + ReloadReasonName(note.reason);
    case KeeperNote::Kind::EndingRenderer: return "ending " + ReloadReasonName(note.reason);
    case KeeperNote::Kind::ReplacingWindow: return "replacing " + ReloadReasonName(note.reason);
    case KeeperNote::Kind::WindowReplaced: return "window-replaced " + note.target;
    case KeeperNote::Kind::Dialog: return "dialog " + note.dialog;
    case KeeperNote::Kind::NotWatched: return "not-watched " + note.target;
    case KeeperNote::Kind::Problem: return "problem " + note.error;
    case KeeperNote::Kind::Notice:
      // Starts from a std::string because the conditional yields a plain character pointer, which
      // cannot be added to a literal. Every notice kind but Stopped reads as "running-again".
      return std::string("notice ") +
             (note.notice.kind == KeeperNotice::Kind::Stopped ? "stopped " : "running-again ") +
             std::string(StopCauseName(note.notice.cause));
  }
  // Reached only by a kind without a case above; as the switch has no default, compilers that
  // check enum switches can warn about a newly added one.
  return "unknown";
}

}  // namespace rvx::testing
