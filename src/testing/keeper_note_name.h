// A keeper note as tests compare it: "reload end", "problem not-allowed", "event start()",
// "notice stopped page-not-loaded".
#pragma once

#include <string>

#include "keeper/keeper_session.h"

namespace rvx::testing {

inline std::string KeeperNoteName(const KeeperNote& note) {
  static const char* const kinds[] = {"attached", "event",       "reload",  "restarted", "ending",
                                      "dialog",   "not-watched", "problem", "notice"};
  if (note.kind == KeeperNote::Kind::Notice)
    return std::string("notice ") +
           (note.notice.kind == KeeperNotice::Kind::Stopped ? "stopped " : "running-again ") +
           std::string(StopCauseName(note.notice.cause));
  return std::string(kinds[static_cast<int>(note.kind)]) + " " + note.text;
}

}  // namespace rvx::testing
