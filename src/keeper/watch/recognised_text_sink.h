// Where the watch hands on the text the caption pages' recognizers recognised, for the
// transcript: each page's text reports as they come, those lost in a flood, and when what the
// page's recognizer said so far can no longer change. Each part left empty is not called.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "keeper/transcript/text_report.h"
#include "keeper/watch/rules.h"

namespace rvx {

struct RecognisedTextSink {
  // Why a page's results are done: its interim results will never become final, and results
  // that come later are a new recognizer's, numbered from 0 again.
  enum class End {
    RecognizerEnded,  // the recognizer's "end" event
    Reloaded,         // a new document replaced the page (a reload, the page's own or RVX's)
    Crashed,          // the page's renderer crashed (or RVX ended a hung one)
    Left,             // the window went to another address, or the caption page did not load
    Closed,           // the window closed, or RVX replaced a stuck one: no longer watched
  };

  // A text report of the caption page in the window `target` (its target id), in the order the
  // page sent them.
  std::function<void(const std::string& target, const transcript::TextReport& report,
                     KeeperClock::time_point at)>
      text;
  // This many text reports of the page were lost in a flood (after those already handed on).
  std::function<void(const std::string& target, std::size_t count, KeeperClock::time_point at)> lost;
  // The page's results are done, and why. May come more than once for one end (a reload is a
  // new document and a new recognizer's end).
  std::function<void(const std::string& target, End end, KeeperClock::time_point at)> ended;
};

}  // namespace rvx
