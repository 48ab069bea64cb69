// The unattended launch behind "-auto": from the stored settings to a started
// browser, with no window of its own.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/browser_launch.h"
#include "core/display_session.h"
#include "launch/keeper_launch.h"

namespace rvx {

// Where the launch finds its file and folder, and the browser it starts when
// none is stored.
struct AutoLaunchPlaces {
  std::string settingsFile;
  std::string dataFolder;  // holds the browser profile; ends in its separator
  std::string defaultChromePath;
};

// How long the unattended launch waits, after the browser's start, for a browser that fails at
// once: a browser that has ended with a failure status by then makes RunAutoLaunch throw with
// what it printed last; a later end is the keeper's to tell. None: -auto only looks. A wait
// ends with the browser's end, but a browser that keeps running (every good start) would wait
// it all, and -auto itself takes about a millisecond; Chromium run as root ends after about
// 50 ms. A test on a loaded machine waits longer (earlyEndWait below).
inline constexpr std::chrono::milliseconds kAutoEarlyEndWait{0};

// Reads the "Auto" section (never writing or creating the file) and launches the captions as
// planned from it (MakeLaunchPlan, LaunchCaptions): the legacy caption text page, the session's
// switches after RVX's own. Where the stored browser is missing, the one FindBrowser finds is
// started. A Chromium build is started too, after a warning that its speech recognition does
// not work. With "KeepRunning" on, the browser is started through keeperStarter instead of
// starter. With "Microphone" set, the choice is written into the profile between the close and
// the start (WriteMicrophoneChoice); when it cannot be, `warn` says why and the browser starts
// all the same. A plainly started browser that ends with a failure status within earlyEndWait
// makes it throw. Throws std::runtime_error when the file exists but cannot be read (then no
// caption window is closed and no browser started) or the browser cannot be started.
void RunAutoLaunch(CaptionWindowSystem& windows, ProgramStarter& starter,
                   const KeeperStarterFactory& keeperStarter, const AutoLaunchPlaces& places,
                   const DisplaySession& session,
                   const std::function<void(std::string_view)>& warn,
                   std::chrono::milliseconds earlyEndWait = kAutoEarlyEndWait);

// The same on this platform's desktop, with the running program's places and
// session; warnings go to stderr. A keeper starts with keeperWaits (every start by a person: the
// rules' own); a program built for tests passes shorter ones, and a longer earlyEndWait.
void RunAutoLaunch(const KeeperWaits& keeperWaits = {},
                   std::chrono::milliseconds earlyEndWait = kAutoEarlyEndWait);

}  // namespace rvx
