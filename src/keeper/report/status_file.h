// The keeper's status file in the data folder, RVX-captions.status: what it
// holds, its text both ways, and the names of the keeper's files beside it.
// Small on purpose: the settings window reads the status through this header
// alone.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/ui_language.h"
#include "keeper/report/captions_notice.h"

namespace rvx {

// The files in the data folder.
inline constexpr std::string_view kKeeperStatusFile = "RVX-captions.status";
inline constexpr std::string_view kKeeperLogFile = "RVX-captions.log";
inline constexpr std::string_view kKeeperLockFile = "RVX-captions.lock";
// Written by a start that hands a caption window to a running keeper's browser.
inline constexpr std::string_view kKeeperHandOffFile = "RVX-captions.handoff";

struct KeeperStatus {
  enum class State {
    Starting,   // the browser started; the caption page's recognition has not started yet
    Running,    // the caption page's recognition started: it is watched and kept running
    Stopped,    // recognition stopped for a reason a reload cannot mend (problem holds it)
    Ended,      // the browser has gone, and the keeper with it
    Elsewhere,  // the caption window shows another address: it is being brought back
    NotLoaded,  // the caption page does not load (problem holds the reason, when known): it is
                // being loaded again
  };
  State state = State::Starting;
  int restarts = 0;
  std::string lastStopTime;    // "15:02", local time; empty: none yet
  std::string lastStopReason;  // "network", "end", "crash", ...
  std::string problem;         // with Stopped: "not-allowed", "audio-capture", ...; with
                               // NotLoaded: "ERR_NAME_NOT_RESOLVED", "HTTP 404", or empty
  // The last notice the streamer was given: "stopped" stands until "running again" replaces it.
  std::optional<CaptionsNotice> notice;
  // The connection to OBS when the captions go to it (ObsLinkName: "connected", "not-running",
  // "server-off", ...); empty: they do not.
  std::string obs;
  // While OBS streams, the recognised language whose script CEA-608 cannot carry ("ja"):
  // nothing is sent. Empty otherwise.
  std::string obsNotCarried;
  // The transcript's file name (without its extension) while one is written; empty: none.
  std::string transcript;
  // Why the transcript stopped, in the platform's words ("Cannot write to <path>: <reason>");
  // empty while it is written, or when there is none.
  std::string transcriptStopped;

  bool operator==(const KeeperStatus&) const = default;
};

// The status file's text, and back. Parsing reads what it knows and ignores the rest, so a
// damaged or foreign file shows as little as it holds; nothing above 4 KB is read. A notice
// is written with its words in the language, as the desktop notification showed them, for a
// person who reads the file; the window takes the notice's kind and cause and says it in its
// own language. The transcript's name and why it stopped may be longer (up to 1 KB) and hold any
// character but a control character (a path in the person's own script).
std::string FormatKeeperStatus(const KeeperStatus& status,
                               UiLanguage language = UiLanguage::English);
std::optional<KeeperStatus> ParseKeeperStatus(std::string_view text);

}  // namespace rvx
