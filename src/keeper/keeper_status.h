// What the keeper tells the user: a short status file that the settings window
// shows while it is open, and a bounded log of one line per event and action.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "keeper/keeper_session.h"

namespace rvx {

// The files in the data folder.
inline constexpr std::string_view kKeeperStatusFile = "RVX-captions.status";
inline constexpr std::string_view kKeeperLogFile = "RVX-captions.log";
inline constexpr std::string_view kKeeperLockFile = "RVX-captions.lock";
// Written by a start that hands a caption window to a running keeper's browser.
inline constexpr std::string_view kKeeperHandOffFile = "RVX-captions.handoff";

// The log keeps about this many bytes: once past it, it is cut to its newer half.
inline constexpr std::size_t kKeeperLogLimit = 256 * 1024;

struct KeeperStatus {
  enum class State {
    Starting,  // the browser started; no page watched yet
    Running,   // watching the caption page
    Stopped,   // recognition stopped for a reason a reload cannot mend (problem holds it)
    Ended,     // the browser has gone, and the keeper with it
  };
  State state = State::Starting;
  int restarts = 0;
  std::string lastStopTime;    // "15:02", local time; empty: none yet
  std::string lastStopReason;  // "network", "end", "crash", ...
  std::string problem;         // with Stopped: "not-allowed", "audio-capture", ...
  // The last notice the streamer was given: "stopped" stands until "running again" replaces it.
  std::optional<KeeperNotice> notice;

  bool operator==(const KeeperStatus&) const = default;
};

// The status after the note, at the local time clockText ("15:02").
void ApplyKeeperNote(KeeperStatus& status, const KeeperNote& note, std::string_view clockText);

// The status file's text, and back. Parsing reads what it knows and ignores the rest, so a
// damaged or foreign file shows as little as it holds; nothing above 4 KB is read. A notice
// is written with its words in the language, as the desktop notification showed them, for a
// person who reads the file; the window takes the notice's kind and cause and says it in its
// own language.
std::string FormatKeeperStatus(const KeeperStatus& status,
                               UiLanguage language = UiLanguage::English);
std::optional<KeeperStatus> ParseKeeperStatus(std::string_view text);

// The newest whole lines of the log that fit in size bytes.
std::string KeepNewestLines(std::string log, std::size_t size);

// A log line's text for the note: "attached page <id>", "event end", "reload network", ...
std::string KeeperNoteText(const KeeperNote& note);

}  // namespace rvx
