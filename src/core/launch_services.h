// What a start of the captions needs of the operating system: the browser, the caption windows,
// the microphone choice in the profile, and the two ways to start the browser. The window's
// services (core/platform_services.h) and -auto's answer it alike; tests with a fake.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/browser_launch.h"
#include "core/browser_search.h"
#include "core/microphone_preferences.h"

namespace rvx {

class LaunchServices {
 public:
  virtual ~LaunchServices() = default;

  // The browser that starts for this stored path (platform/browser_search.h).
  virtual BrowserChoice FindBrowser(const std::string& storedPath) = 0;
  // The browser windows as the closing of caption windows sees them.
  virtual CaptionWindowSystem& CaptionWindows() = 0;
  // Writes the microphone choice into the browser profile in dataFolder for
  // the page about to open (platform/profile_microphone.h); an empty choice
  // touches nothing. The answer says why when it could not be written; it never throws
  // (std::bad_alloc aside).
  virtual std::optional<MicrophoneNotWritten> WriteMicrophoneChoice(const std::string& dataFolder,
                                                                    const CaptionPage& page,
                                                                    const MicrophoneChoice& choice) = 0;
  // Starts the browser.
  virtual ProgramStarter& Programs() = 0;
  // Starts the browser under a caption keeper for the order, which reloads the caption
  // page when its speech recognition stops (quietMinutes: see KeeperRules).
  virtual std::unique_ptr<ProgramStarter> KeeperPrograms(const KeeperOrder& order) = 0;
};

}  // namespace rvx
