// What the keeper's watch of the caption pages tells of: each note becomes a line
// in the log and, for some, a change of the status; a notice also becomes a
// desktop notification (keeper/report/note_routing.h). Typed: its words are made
// only where it is written (keeper/report/log_line.h, keeper/report/status.h).
#pragma once

#include <string>

#include "keeper/report/captions_notice.h"
#include "keeper/watch/rules.h"

namespace rvx {

struct WatchNote {
  enum class Kind {
    Attached,        // watching a page: `target`
    Event,           // the page's recognizer did something: `event`
    Reloaded,        // RVX asked for a reload: `reason`
    Restarted,       // the page came back after RVX's reload: `reason`, the reload's
    EndingRenderer,  // the page is stuck: RVX ends its renderer: `reason`
    ReplacingWindow, // the stuck page's renderer did not end: RVX replaces its window: `reason`
    WindowReplaced,  // the caption page is back in a new window, the stuck one closed: `target`
    Dialog,          // RVX answered a dialog of the page: `dialog`
    NotWatched,      // a caption window came that no start asked to keep: `target`
    Problem,         // an error a reload cannot mend: `error`
    Notice,          // the captions stopped for good, or run again: `notice`
    TextCut,         // a text report of the page held more text than is kept: cut: `target`
  };
  Kind kind;
  std::string target{};    // the page's target id
  PageEvent event{};       // what the recognizer did
  ReloadReason reason{};   // why the page was reloaded or its renderer ended
  std::string dialog{};    // the dialog's type as the browser names it: "beforeunload", "alert", ...
  std::string error{};     // the error code the page reported
  CaptionsNotice notice{};   // which notice, and why
};

}  // namespace rvx
