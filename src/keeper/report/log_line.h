// The keeper's log line for each note: what the log says of it, in English,
// for whoever looks into why the captions stopped.
#pragma once

#include <optional>
#include <string>

#include "keeper/report/watch_note.h"

namespace rvx {

// The line's text, without its time: "watching page <id>", "page: end", "reload: network", ...
// None for a result: results come every second while the captions run and would fill the log
// with nothing.
std::optional<std::string> KeeperLogLine(const WatchNote& note);

// The page's event as the log names it: "start()", "end", "error network", ...
std::string PageEventText(const PageEvent& event);

}  // namespace rvx
