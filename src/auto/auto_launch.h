// The unattended launch behind "-auto": from the stored settings to a started
// browser, with no window of its own.
#pragma once

#include <string>

#include "core/browser_launch.h"

namespace rvx {

// Where the launch finds its file and folder, and the browser it starts when
// none is stored.
struct AutoLaunchPlaces {
  std::string settingsFile;
  std::string dataFolder;  // holds the browser profile; ends in its separator
  std::string defaultChromePath;
};

// Closes the caption windows of earlier unattended launches, reads the "Auto"
// section (never writing or creating the file), and starts the browser on the
// legacy caption text page. Throws std::runtime_error when the file exists but
// cannot be read (no browser is started then) or the browser cannot be started.
void RunAutoLaunch(CaptionWindowSystem& windows, ProgramStarter& starter,
                   const AutoLaunchPlaces& places);

// The same on this platform's desktop, with the running program's places.
void RunAutoLaunch();

}  // namespace rvx
