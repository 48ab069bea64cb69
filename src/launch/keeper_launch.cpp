/*
 * Packs a keeper's launch into a flat list of strings and reads it back, so that the two
 * directions must change together. KeeperCommandLine writes the switch and the fixed fields, then
 * the browser with its own arguments; ParseKeeperCommandLine takes the list without the switch and
 * gives nothing as soon as one checked field does not read. KeeperTimingsOf turns a launch into
 * the keeper's timings. Apart from that, NoteHandOff and TakeHandOff pass a short-lived mark
 * through a file in the data folder, which is their only shared state.
 */
#include "launch/keeper_launch.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <ctime>
#include <exception>

#include "core/browser_launch.h"
#include "keeper/report/status_file.h"
#include "platform/file_io.h"

namespace rvx {

namespace {

// The waits in the order KeeperCommandLine writes them.
std::chrono::milliseconds KeeperWaits::* const kWaitsInOrder[] = {
    &KeeperWaits::restartGrace, &KeeperWaits::firstBackOff, &KeeperWaits::largestBackOff,
    &KeeperWaits::pingEvery,    &KeeperWaits::hangLimit,    &KeeperWaits::rendererEndLimit};

// Joins the waits as millisecond counts, so 5 s, 1 s and so on become "5000,1000,...". ParseWaits
// walks the same table, so a wait added or moved there changes both sides at once.
std::string WaitsText(const KeeperWaits& waits) {
  std::string text;
  for (const auto wait : kWaitsInOrder) {
    if (!text.empty()) text += ',';
    text += std::to_string((waits.*wait).count());
  }
  return text;
}

// A whole number of the text and nothing else.
template <typename Number>
bool ReadNumber(std::string_view text, Number& number) {
  // from_chars takes no leading space or plus sign and stops at the first character that does not
  // fit: "12x" reads 12 but leaves end before the x, and is refused. Empty text is an error too.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  return error == std::errc() && end == text.data() + text.size();
}

std::optional<KeeperWaits> ParseWaits(std::string_view text) {
  KeeperWaits waits;
  for (const auto wait : kWaitsInOrder) {
    const std::size_t comma = text.find(',');
    long long ms = 0;
    // Without a comma, comma is npos and substr gives all the remaining text, which is how the
    // last wait is read.
    if (!ReadNumber(text.substr(0, comma), ms) || ms < 0) return std::nullopt;
    waits.*wait = std::chrono::milliseconds(ms);
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    // Text that runs out early is refused: "1,2" ends at the second wait, which is not the last of
    // the table.
    if (comma == std::string_view::npos && wait != kWaitsInOrder[std::size(kWaitsInOrder) - 1])
      return std::nullopt;
  }
  // What is left after the last wait is one number too many.
  if (!text.empty()) return std::nullopt;
  return waits;
}

// The fields after the switch, each one place earlier than in KeeperCommandLine.
enum Field : std::size_t {
  // The order must follow KeeperCommandLine. kBrowser stays last, because everything after it
  // belongs to the browser.
  kDataFolder, kQuietMinutes, kHandOver, kCaptionPage, kKeepDrawing, kWaits, kKeepRunning, kTranscript, kObs, kBrowser
};

// The transcript's order as one argument: "-" when it is off, else the language, a colon and the
// folder (a language code has no colon; a folder may).
std::string TranscriptText(const TranscriptOrder& transcript) {
  return transcript.on ? transcript.language + ":" + transcript.folder : "-";
}

std::optional<TranscriptOrder> ParseTranscript(const std::string& text) {
  if (text == "-") return TranscriptOrder{};
  const std::size_t colon = text.find(':');
  // The first colon divides, so "de:C:/notes" gives "de" and "C:/notes". An empty folder is
  // refused here, unlike in ParseObs.
  if (colon == std::string::npos || colon + 1 == text.size()) return std::nullopt;
  return TranscriptOrder{true, text.substr(colon + 1), text.substr(0, colon)};
}
// kKeeperHandOverArgument counts with the switch in front, hence the one added; moving the field
// without the constant stops the build.
static_assert(kHandOver + 1 == kKeeperHandOverArgument);

// The OBS captions in one argument: "0" when off, else "1:<language>:<folder>" (a language code
// holds no colon; the folder is all that follows, and may be empty).
std::string ObsText(const ObsCaptionsOrder& obs) {
  return obs.on ? "1:" + obs.language + ":" + obs.folder : "0";
}

std::optional<ObsCaptionsOrder> ParseObs(std::string_view text) {
  if (text == "0") return ObsCaptionsOrder{};
  if (!text.starts_with("1:")) return std::nullopt;
  // Once "1:" is gone, the first colon ends the language: "1:en:" gives "en" and an empty folder.
  text.remove_prefix(2);
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  return ObsCaptionsOrder{true, std::string(text.substr(colon + 1)), std::string(text.substr(0, colon))};
}

}  // namespace

KeeperTimings KeeperTimingsOf(const KeeperLaunch& launch) {
  KeeperTimings timings;
  timings.restartGrace = launch.waits.restartGrace;
  timings.firstBackOff = launch.waits.firstBackOff;
  timings.largestBackOff = launch.waits.largestBackOff;
  timings.pingEvery = launch.waits.pingEvery;
  timings.hangLimit = launch.waits.hangLimit;
  timings.rendererEndLimit = launch.waits.rendererEndLimit;
  // ReadNumber lets a negative count of minutes through, so it is raised to 0 here.
  timings.quietLimit = std::chrono::minutes(std::max(0, launch.order.quietMinutes));
  timings.coveredWindowDraws = launch.order.keepDrawing;
  timings.startsPagesOver = launch.order.keepRunning;
  return timings;
}

std::vector<std::string> KeeperCommandLine(const KeeperLaunch& launch) {
  std::vector<std::string> line{std::string(kKeeperSwitch),
                                launch.order.dataFolder,
                                std::to_string(launch.order.quietMinutes),
                                launch.browserHandOver,
                                launch.order.captionPage,
                                launch.order.keepDrawing ? "1" : "0",
                                WaitsText(launch.waits),
                                launch.order.keepRunning ? "1" : "0",
                                TranscriptText(launch.order.transcript),
                                ObsText(launch.order.obs),
                                launch.browser};
  line.insert(line.end(), launch.browserArguments.begin(), launch.browserArguments.end());
  return line;
}

std::optional<KeeperLaunch> ParseKeeperCommandLine(const std::vector<std::string>& arguments) {
  // The browser is required, its arguments are not: ten strings are the least, and this check
  // makes every index below valid.
  if (arguments.size() < kBrowser + 1) return std::nullopt;
  KeeperLaunch launch;
  launch.order.dataFolder = arguments[kDataFolder];
  if (!ReadNumber(std::string_view(arguments[kQuietMinutes]), launch.order.quietMinutes)) return std::nullopt;
  launch.browserHandOver = arguments[kHandOver];
  launch.order.captionPage = arguments[kCaptionPage];
  // Only the two texts KeeperCommandLine writes are accepted; anything else refuses the whole line
  // instead of counting as off.
  if (arguments[kKeepDrawing] != "1" && arguments[kKeepDrawing] != "0") return std::nullopt;
  launch.order.keepDrawing = arguments[kKeepDrawing] == "1";
  const std::optional<KeeperWaits> waits = ParseWaits(arguments[kWaits]);
  if (!waits) return std::nullopt;
  launch.waits = *waits;
  if (arguments[kKeepRunning] != "1" && arguments[kKeepRunning] != "0") return std::nullopt;
  launch.order.keepRunning = arguments[kKeepRunning] == "1";
  const std::optional<TranscriptOrder> transcript = ParseTranscript(arguments[kTranscript]);
  if (!transcript) return std::nullopt;
  launch.order.transcript = *transcript;
  const std::optional<ObsCaptionsOrder> obs = ParseObs(arguments[kObs]);
  if (!obs) return std::nullopt;
  launch.order.obs = *obs;
  launch.browser = arguments[kBrowser];
  launch.browserArguments.assign(arguments.begin() + kBrowser + 1, arguments.end());
  return launch;
}

// How long a noted hand-off waits for its window.
constexpr std::time_t kHandOffLife = 60;

// The note is a file of the keepers' own (platform/file_io.h): a link in its place is replaced,
// never written through nor read.
void NoteHandOff(const std::string& dataFolder) {
  try {
    // The note holds only the time of writing, in seconds. A failure to write it is swallowed, so
    // the caller never learns of it.
    ReplaceOwnFile(dataFolder + std::string(kKeeperHandOffFile), std::to_string(std::time(nullptr)));
  } catch (const std::exception&) {
  }
}

bool TakeHandOff(const std::string& dataFolder) {
  const std::string path = dataFolder + std::string(kKeeperHandOffFile);
  try {
    const std::optional<std::string> note = ReadOwnFileIfExists(path);
    if (!note || note->empty()) return false;
    // The note is emptied before its time is judged, so it counts once at most, and a stale one is
    // cleared as well. If emptying throws, the answer is false.
    ReplaceOwnFile(path, "");
    std::time_t noted = 0;
    const auto [end, error] = std::from_chars(note->data(), note->data() + note->size(), noted);
    const std::time_t now = std::time(nullptr);
    // A time ahead of the clock is refused, as after the clock was set back. The limit itself
    // still counts: a note from 1000 is good at 1060 and too old at 1061.
    return error == std::errc() && noted <= now && now - noted <= kHandOffLife;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace rvx
