// What a caption keeper is started with, written once for both sides: the starter formats
// it into RVX's command line, the keeper reads it back.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/browser_launch.h"
#include "core/setting_defaults.h"
#include "keeper/watch/rules.h"

namespace rvx {

// The switch that runs RVX as the caption keeper; nobody types it.
inline constexpr std::string_view kKeeperSwitch = "-keeper";

// The waits of the keeper's rules that a launch sets: every start by a person passes the
// rules' own (KeeperTimings' defaults); a test starts its keeper with shorter ones. The others
// (the quiet limit aside, which the order carries) are the rules' own.
struct KeeperWaits {
  std::chrono::milliseconds restartGrace = KeeperTimings{}.restartGrace;
  std::chrono::milliseconds firstBackOff = KeeperTimings{}.firstBackOff;
  std::chrono::milliseconds largestBackOff = KeeperTimings{}.largestBackOff;
  std::chrono::milliseconds pingEvery = KeeperTimings{}.pingEvery;
  std::chrono::milliseconds hangLimit = KeeperTimings{}.hangLimit;
  std::chrono::milliseconds rendererEndLimit = KeeperTimings{}.rendererEndLimit;
  bool operator==(const KeeperWaits&) const = default;
};

// A keeper's launch: what to keep, with which waits, and the browser its starter has started
// for it.
struct KeeperLaunch {
  // The data folder, the caption page, the quiet minutes, "KeepDrawing", "KeepRunning" and the
  // transcript and the OBS captions, as the launch plan gives them.
  KeeperOrder order;
  KeeperWaits waits;
  // The platform's text for the started browser: its process and the keeper's ends of its
  // pipe (see TakeOverPipedProgram).
  std::string browserHandOver;
  std::string browser;                        // the program, as started
  std::vector<std::string> browserArguments;  // as the browser was started with them
};

// The keeper's timings for the launch: the rules' own, with the launch's waits, quiet limit and
// covered window.
KeeperTimings KeeperTimingsOf(const KeeperLaunch& launch);

// Where the hand-over stands in KeeperCommandLine: a POSIX starter writes it in place once the
// browser has started.
inline constexpr std::size_t kKeeperHandOverArgument = 3;

// RVX's arguments for the launch: kKeeperSwitch, the data folder, the quiet minutes, the
// hand-over, the caption page, "1" or "0" for keep drawing, the waits in milliseconds
// ("3000,1000,60000,10000,20000,5000"), "1" or "0" for keep running, the transcript ("-" when
// off, else "<language>:<folder>"), the OBS captions ("0", or "1:<language>:<folder>"), the
// browser and its arguments.
std::vector<std::string> KeeperCommandLine(const KeeperLaunch& launch);
// The launch from the arguments that follow kKeeperSwitch; nothing when they are too few or
// a number is no number.
std::optional<KeeperLaunch> ParseKeeperCommandLine(const std::vector<std::string>& arguments);

// A start with the keeper on, finding another keeper's browser running on the profile, hands
// its caption window to that browser: it notes so in the data folder first, so that the running
// keeper watches the new window. A window that comes without the note (a start with the keeper
// off) is not watched. Failures to write or read the note are left at that.
void NoteHandOff(const std::string& dataFolder);
// Whether a hand-off was noted within the last minute; takes the note, so it serves one window.
bool TakeHandOff(const std::string& dataFolder);

}  // namespace rvx
