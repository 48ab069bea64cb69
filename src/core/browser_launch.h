// Starting the browser on the caption page: closing the caption windows of
// earlier starts, composing the browser's switches and starting it. The
// steps live here; the window system and the process start are behind the
// small interfaces below, which src/platform implements. Both callers (the
// window's Show and -auto) run them in one order through LaunchCaptions
// (launch/launch_plan.h).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rvx {

// Which caller launches: the settings window's Show action or the "-auto" run.
enum class LaunchVariant { Window, Unattended };

// How the platform writes paths: '/' folders, or Windows' '\' with drive colons.
enum class PathStyle { Posix, Windows };

// The window system as CloseCaptionWindows needs it.
class CaptionWindowSystem {
 public:
  using WindowId = std::uint64_t;
  virtual ~CaptionWindowSystem() = default;

  // A top-level browser window titled exactly titles[0], else titles[1], ...; none if no title matches.
  virtual std::optional<WindowId> FindBrowserWindow(const std::vector<std::string>& titles) = 0;
  // Queues a close request to the window and returns at once.
  virtual void RequestClose(WindowId window) = 0;
  // Whether a running browser still holds this profile folder.
  virtual bool ProfileInUse(const std::string& profileFolder) = 0;
  // Whether the browser's windows can be seen at all. A session without an X display (Wayland
  // only) hides them; the caption browser is then reached through the profile instead.
  virtual bool SeesBrowserWindows() { return true; }
  // Asks the browser process holding the profile folder to quit the normal way; false when no
  // browser of that profile runs.
  virtual bool AskProfileHolderToQuit(const std::string& /*profileFolder*/) { return false; }
  // A monotonic clock and a wait on it of at most `duration`, so the wait can be tested without
  // waiting. A system that sees the window last asked to close go, or the profile last found held
  // be let go, returns as soon as that happens: the searches then follow the event, not the pause.
  virtual std::chrono::steady_clock::time_point Now() = 0;
  virtual void Pause(std::chrono::milliseconds duration) = 0;
};

// A program that ended soon after its start with a failure status: how it ended and the last
// of what it printed.
struct EarlyEnd {
  int exitStatus = 0;      // its exit status, when it exited
  int signal = 0;          // the signal that ended it, when one did (POSIX)
  std::string lastOutput;  // its last lines of output, at most a few KB
  std::string outputLog;   // the file that holds all of its output
};

// How soon after its start a program's end counts as a failure to start.
inline constexpr std::chrono::seconds kEarlyEndSpan{5};

// The name of the browser's output log in the data folder.
inline constexpr std::string_view kBrowserLogFile = "RVX-browser.log";

// Starting an outside program.
class ProgramStarter {
 public:
  virtual ~ProgramStarter() = default;

  // Starts program with these arguments (after the program's own name) in workingFolder (empty: the
  // current folder), without waiting for it; throws std::runtime_error naming the program and the
  // system's reason when it cannot be started.
  virtual void Start(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& workingFolder) = 0;
  // How the working folder is derived from the program's path on this platform.
  virtual PathStyle pathStyle() const = 0;
  // The program the last Start started, when it ended within kEarlyEndSpan of its start with a
  // failure status (an exit status other than 0, or a signal); each such end is told once.
  // Waits at most `wait` for it to end. A starter that cannot tell says nothing.
  virtual std::optional<EarlyEnd> EndedEarly(std::chrono::milliseconds /*wait*/) { return std::nullopt; }
};

// What `-auto` prints for a browser that ended at its start, in English.
std::string EarlyEndMessage(const std::string& browserPath, const EarlyEnd& end);

// The captions sent to OBS as closed captions ("OBSCaptions", "OBSFolder"), as the page watch
// needs them.
struct ObsCaptionsOrder {
  bool on = false;
  std::string folder;    // OBS's configuration folder; empty: OBS's standard one
  std::string language;  // the recognised language's code ("en", "ja"): CEA-608 carries only some
  bool operator==(const ObsCaptionsOrder&) const = default;
};

// A transcript of what was said ("Transcript", "TranscriptFolder"): WebVTT and SRT files of the
// caption page's recognised speech, written by the keeper.
struct TranscriptOrder {
  bool on = false;
  std::string folder;    // where the files go, in full (the plan puts in the default folder)
  std::string language;  // the recognised language's code, for the WebVTT file's note
  bool operator==(const TranscriptOrder&) const = default;
};

// What a caption keeper is to keep, as the launch plan gives it to the keeper's starter.
struct KeeperOrder {
  std::string dataFolder;   // ends in its separator: the keeper's lock, status, log and profile
  std::string captionPage;  // the caption page's address, as the browser opens it
  int quietMinutes = 0;     // a page silent for longer is reloaded; 0: never
  bool keepDrawing = false; // the browser keeps a covered window drawing (kKeepDrawingSwitches)
  // "KeepRunning": the keeper starts a stopped page over. Off when only another page-watch
  // feature wants the keeper (a transcript, captions for OBS): it then only watches the page and
  // never reloads it, ends its renderer, replaces or brings back its window.
  bool keepRunning = true;
  TranscriptOrder transcript;
  ObsCaptionsOrder obs;
};

// Makes the starter that starts the browser with a caption keeper for the order.
using KeeperStarterFactory = std::function<std::unique_ptr<ProgramStarter>(const KeeperOrder& order)>;

// How long CloseCaptionWindows waits for windows to close and the profile to be released, in all.
inline constexpr std::chrono::milliseconds kCaptionCloseBound{5000};
// The longest pause between two searches while waiting: the pace of the searches where the
// system cannot see the change itself.
inline constexpr std::chrono::milliseconds kCaptionPollPause{10};

// The caption window titles the variant closes, in search order.
std::vector<std::string> CaptionTitles(LaunchVariant variant);

// The name of the browser profile's folder in the data folder.
inline constexpr std::string_view kProfileFolderName = "Profile";

// The browser profile folder inside dataFolder (which ends in its path separator).
std::string ProfileFolder(std::string_view dataFolder);

// Asks every caption window of the variant to close and waits, at most `bound`, until they are gone
// and no browser holds the profile in dataFolder; then returns, closed or not. Where the windows
// cannot be seen, the browser holding the profile is asked to quit instead, whatever its windows.
void CloseCaptionWindows(CaptionWindowSystem& windows, LaunchVariant variant,
                         std::string_view dataFolder,
                         std::chrono::milliseconds bound = kCaptionCloseBound);

// The switch that has the browser speak its debugging protocol on descriptors 3 and 4, for the
// caption keeper.
inline constexpr std::string_view kDebuggingPipeSwitch = "--remote-debugging-pipe";

// Whether the browser is started for the caption keeper, which talks to it over a pipe.
enum class KeeperPipe { Without, With };

// Whether the browser goes on drawing the caption window, and running its page's timers, while
// other windows cover it (the setting "KeepDrawing"). Left to itself the browser treats a covered
// window as hidden: the page stops drawing and its timers run once a second, so a stream that
// captures the window shows a still picture.
enum class CoveredWindow { Throttled, KeepsDrawing };

// The switches that keep a covered window drawing, in the order they are given: the first stops
// the browser from hiding a covered window, the other two keep a hidden page's renderer and timers
// at full speed (a minimised window is still not drawn).
inline constexpr std::string_view kKeepDrawingSwitches[] = {
    "--disable-backgrounding-occluded-windows", "--disable-renderer-backgrounding",
    "--disable-background-timer-throttling"};
// Windows' own tracking of covered windows, off in every Show; the browser keeps only the last
// "--disable-features=" it is given, so RVX gives this one at most once.
inline constexpr std::string_view kNoNativeOcclusionSwitch = "--disable-features=CalculateNativeWinOcclusion";

// The browser's switches for the variant, one element per switch; dataFolder ends in its separator.
// sessionSwitches (DisplaySession::browserSwitches) follow RVX's own, then the debugging pipe's
// switch when the keeper is to watch the browser, then kKeepDrawingSwitches when a covered window
// keeps drawing (the unattended start then begins with kNoNativeOcclusionSwitch, as Show does).
std::vector<std::string> BuildChromeArgs(LaunchVariant variant, std::string_view dataFolder,
                                         std::string_view width, std::string_view height,
                                         std::string_view x, std::string_view y,
                                         const std::vector<std::string>& sessionSwitches = {},
                                         KeeperPipe keeperPipe = KeeperPipe::Without,
                                         CoveredWindow covered = CoveredWindow::Throttled);

// The browser's arguments: the URL (as "--app=" in app mode), then the switches; a URL that would
// read as a switch on this platform ("-", on Windows also "/") goes last, behind "--", so it stays
// an address.
std::vector<std::string> ChromeArguments(std::string_view url, bool appMode,
                                         const std::vector<std::string>& switches,
                                         PathStyle style = PathStyle::Posix);

// ChromeArguments as one Windows parameter text, joined by blanks: the first argument (the URL)
// always quoted, every other one quoted when it holds a blank, tab or double quote or is empty,
// each as CommandLineToArgvW reads it back.
std::string WindowsParameterText(const std::vector<std::string>& arguments);

// The folder the browser starts in: chromePath up to its last separator (empty when it has none).
std::string ChromeFolder(std::string_view chromePath, PathStyle style);

// Starts the browser at chromePath on url with the switches in the browser's folder and returns at
// once; throws std::runtime_error with the path and the system's reason when it cannot start.
void StartChrome(ProgramStarter& starter, const std::string& chromePath, std::string_view url,
                 bool appMode, const std::vector<std::string>& switches);

}  // namespace rvx
