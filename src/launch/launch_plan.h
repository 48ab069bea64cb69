// A start of the captions, planned once from either caller's settings (the window's Show and
// -auto's stored "Auto" section) and carried out in one order by LaunchCaptions.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/auto_launch_settings.h"
#include "core/browser_launch.h"
#include "core/caption_settings.h"
#include "core/launch_services.h"
#include "core/microphone_preferences.h"

namespace rvx {

// What the browser's debugging pipe is used for while the captions run: each feature a reason
// for the browser to be started with the pipe and a keeper beside it. A feature that watches the
// caption page (a transcript of what was said, captions sent to the streaming program) goes here
// and into PageWatchNeeded.
struct PageWatch {
  bool keepRunning = false;  // "KeepRunning": the keeper reloads a caption page that stopped
  int quietMinutes = 0;      // "KeepRunningQuietMinutes": a silent page is reloaded after these; 0: never
  // "Transcript", "TranscriptFolder" (empty: kTranscriptFolderName in the data folder) and line
  // 1's language: the keeper writes what was recognised. Alone (KeepRunning off) the keeper only
  // watches for it and never reloads.
  TranscriptOrder transcript;
  // "OBSCaptions", "OBSFolder": the recognised speech's finals go to OBS as closed captions.
  ObsCaptionsOrder obs;
};

// The transcript's folder in the data folder when "TranscriptFolder" is empty.
inline constexpr std::string_view kTranscriptFolderName = "Transcripts";

// Whether any page-watch feature is on: the browser then gets the debugging pipe
// (kDebuggingPipeSwitch) and is started with a keeper.
bool PageWatchNeeded(const PageWatch& watch);

struct LaunchPlan {
  LaunchVariant variant = LaunchVariant::Window;
  std::string dataFolder;    // ends in its separator; holds the profile, the keeper's files
  std::string storedBrowser; // the browser as stored; FindBrowser finds the one that starts
  CaptionPage captionPage;   // the caption page's address and its origin, read once
  bool appMode = false;      // the page opens as an application window ("--app=")
  std::vector<std::string> browserSwitches;  // BuildChromeArgs, the pipe's switch as the watch needs
  MicrophoneChoice microphone;               // "Microphone", "MicrophoneName"
  bool keepDrawing = false;                  // "KeepDrawing": a covered window goes on drawing
  PageWatch watch;
};

// The plan of the window's Show, for the page at captionPage (BuildPageUrl), with the display
// session's switches.
LaunchPlan MakeLaunchPlan(const CaptionSettings& settings, const std::string& dataFolder,
                          const std::string& captionPage,
                          const std::vector<std::string>& sessionSwitches);
// The plan of -auto, for the legacy caption text page at captionPage.
LaunchPlan MakeLaunchPlan(const AutoLaunchSettings& settings, const std::string& dataFolder,
                          const std::string& captionPage,
                          const std::vector<std::string>& sessionSwitches);

// What the keeper of the plan is given: the page, the folder, the watch.
KeeperOrder KeeperOrderOf(const LaunchPlan& plan);

// How each caller tells a person of the launch's turns: the window with its messages in the
// window's language, -auto on stderr.
struct LaunchTelling {
  // The browser the search found (its path empty: none), before anything is closed. May throw
  // to stop the launch; a browser not found stops it all the same (BrowserNotFoundMessage).
  std::function<void(const BrowserChoice& browser)> browserFound;
  // The microphone choice could not be written; the captions start all the same.
  std::function<void(const MicrophoneNotWritten& notWritten)> microphoneNotWritten;
  // The browser could not be started: called with what the start threw still on its way out.
  // May throw words of its own instead.
  std::function<void(const BrowserChoice& browser)> startFailed;
};

// How the launch went: the browser started, and whether a keeper watches it.
struct LaunchOutcome {
  BrowserChoice browser;
  bool kept = false;
};

// Starts the captions as planned, in this order: finds the browser (one that cannot be found
// leaves the running captions alone), closes the caption windows of the plan's variant, writes
// the microphone choice into the profile (after the earlier browser has let go of the profile,
// before the new one reads it), chooses the keeper's starter when the page watch is needed or
// the plain one, and starts the browser. Throws std::runtime_error when the browser cannot be
// found or started.
LaunchOutcome LaunchCaptions(const LaunchPlan& plan, LaunchServices& services,
                             const LaunchTelling& telling = {});

}  // namespace rvx
