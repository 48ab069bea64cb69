// What a caption keeper is started with, written once for both sides: the starter formats
// it into RVX's command line, the keeper reads it back.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/setting_defaults.h"

namespace rvx {

// The switch that runs RVX as the caption keeper; nobody types it.
inline constexpr std::string_view kKeeperSwitch = "-keeper";

// A keeper's launch: the browser its starter has started for it, and what to keep.
struct KeeperLaunch {
  std::string dataFolder;  // ends in its separator: the lock, status, log and profile are there
  int quietMinutes = kDefaultKeepRunningQuietMinutes;  // a page silent for longer is reloaded; 0: never
  // The platform's text for the started browser: its process and the keeper's ends of its
  // pipe (see TakeOverPipedProgram).
  std::string browserHandOver;
  std::string browser;                        // the program, as started
  std::vector<std::string> browserArguments;  // as the browser was started with them
};

// Where the hand-over stands in KeeperCommandLine: a POSIX starter writes it in place once the
// browser has started.
inline constexpr std::size_t kKeeperHandOverArgument = 3;

// RVX's arguments for the launch: kKeeperSwitch, the data folder, the quiet minutes, the
// hand-over, the browser and its arguments.
std::vector<std::string> KeeperCommandLine(const KeeperLaunch& launch);
// The launch from the arguments that follow kKeeperSwitch; nothing when they are too few or
// the minutes are no number.
std::optional<KeeperLaunch> ParseKeeperCommandLine(const std::vector<std::string>& arguments);

// Whether the browser's arguments keep a covered window drawing (kKeepDrawingSwitches, the setting
// "KeepDrawing"): the keeper then takes a hidden caption page for a minimised window.
bool KeepsDrawingWhenCovered(const std::vector<std::string>& browserArguments);

// The caption page's address in the browser's arguments as RVX builds them: "--app=" and the
// address, or the first argument, or the one after a "--" that ends the switches; empty when
// there is none.
std::string CaptionPageInArguments(const std::vector<std::string>& arguments);

// A start with the keeper on, finding another keeper's browser running on the profile, hands
// its caption window to that browser: it notes so in the data folder first, so that the running
// keeper watches the new window. A window that comes without the note (a start with the keeper
// off) is not watched. Failures to write or read the note are left at that.
void NoteHandOff(const std::string& dataFolder);
// Whether a hand-off was noted within the last minute; takes the note, so it serves one window.
bool TakeHandOff(const std::string& dataFolder);

}  // namespace rvx
