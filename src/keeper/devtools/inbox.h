// The messages of a DevTools pipe, read on a thread of their own: reading blocks
// on both platforms, and whoever speaks over the pipe must also act when a
// deadline passes with nothing read. What waits to be taken is bounded: a page
// that floods (hundreds of thousands of binding calls or console lines) loses
// its chatter past the bound, its observer's text reports (what was said, for
// the transcript) past a second, higher bound, and its observer's reports of
// what its recognizers did (start, end, error ...) past a third, while the
// browser's replies and its word on targets and pages always get through.
// A report lost is told with the session it came from, so that the keeper can
// take the end it may have held as come; text reports lost are counted by
// session, so that the transcript can say text is missing.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>

#include "keeper/bounded_worker.h"

namespace rvx {

// The bytes that may wait in the inbox before page chatter is dropped, before the observer's
// text reports are, and before its other reports are. Far above what a page sends while its
// keeper keeps up; the last bounds the keeper's memory when a page floods reports of its own
// making. Text is kept past the chatter, and a flood of text leaves room for the reports that
// keep the captions running.
struct DevToolsInboxLimits {
  std::size_t chatter = std::size_t{1} << 20;
  std::size_t text = std::size_t{3} << 19;
  std::size_t report = std::size_t{2} << 20;
};

// What a message is worth keeping in a flood.
enum class DevToolsMessageWorth {
  // A reply to a command (it has an "id") or the browser's word on targets and pages: always
  // kept.
  Needed,
  // A report of the observer (a call of its binding) on what a recognizer did, any but a
  // result: dropped only past the report bound, and then told.
  Report,
  // A text report of the observer (the text of a result event, for the transcript): dropped
  // only past the text bound, and then counted.
  Text,
  // What a page can raise at will and the keeper can do without: a console line, an uncaught
  // exception, a call of another binding, a result report without text (one a second, whose
  // flow alone matters), and any message that is not JSON worth keeping.
  Chatter,
};
DevToolsMessageWorth WorthOf(std::string_view message);

class DevToolsInbox {
 public:
  using Clock = std::chrono::steady_clock;

  // What one wait brought: the whole messages that came, oldest first, and
  // whether the pipe has ended after them.
  struct Delivery {
    std::deque<std::string> messages;
    bool ended = false;
    // Page chatter and reports dropped since the last wait, the inbox being full; text reports
    // are not among them.
    std::size_t dropped = 0;
    // The sessions (attached pages) whose reports were among them. Every report of the session
    // that was delivered came before the first that was lost.
    std::set<std::string> reportsLost;
    // The text reports dropped since the last wait, by session.
    std::map<std::string, std::size_t> textReportsDropped;
  };

  // Starts reading with `read`, which blocks until bytes come and returns none
  // once the pipe has ended. What would make the waiting messages pass the limits' bytes is
  // dropped: page chatter past `chatter`, a text report past `text`, another report past
  // `report`.
  explicit DevToolsInbox(std::function<std::string()> read, DevToolsInboxLimits limits = {});
  // Waits for the reading thread, which ends with the pipe.
  ~DevToolsInbox();
  DevToolsInbox(const DevToolsInbox&) = delete;
  DevToolsInbox& operator=(const DevToolsInbox&) = delete;

  // Waits until a message has come, the pipe has ended or the deadline, where
  // there is one, has passed.
  Delivery Wait(std::optional<Clock::time_point> deadline);

 private:
  // What the drop rule keeps between takes: what it dropped, and whether a report was lost.
  struct Losses {
    std::set<std::string> reportsLost;
    std::map<std::string, std::size_t> textReportsDropped;
    std::size_t textDropped = 0;  // in all: the queue counts them among its drops
    bool reportLost = false;      // every later report is dropped too
  };
  // Past the chatter's bound: which message goes, by its worth.
  DropVerdict Choose(const std::string& message, std::size_t waiting);

  const DevToolsInboxLimits limits_;
  Losses losses_;     // the rule's, under the queue's lock
  Losses lastTake_;   // the losses of the last take, for the one who waits
  BoundedQueue<std::string> queue_;
  std::thread reader_;
};

}  // namespace rvx
