#include "auto/auto_launch.h"

#include <charconv>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "settings/auto_section_reader.h"
#include "auto/legacy_page_url.h"
#include "core/browser_build.h"
#include "core/placeholder_page.h"
#include "platform/app_paths.h"
#include "platform/chosen_browser_build.h"
#include "platform/installed_browser.h"
#include "platform/caption_windows.h"
#include "platform/desktop_session.h"
#include "platform/environment_variable.h"
#include "platform/profile_microphone.h"
#include "launch/keeper_start.h"
#include "platform/program_start.h"
#include "settings/settings_file.h"
#include "settings/settings_io.h"

namespace rvx {
namespace {

// kAutoEarlyEndWait, or for a test on a loaded machine the milliseconds its seam names.
std::chrono::milliseconds AutoEarlyEndWait() {
  const std::string text = EnvironmentVariable(kAutoEarlyEndWaitTestVariable);
  long ms = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), ms);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || ms < 0)
    return kAutoEarlyEndWait;
  return std::chrono::milliseconds(ms);
}

}  // namespace

void RunAutoLaunch(CaptionWindowSystem& windows, ProgramStarter& starter,
                   const KeeperStarterFactory& keeperStarter, const AutoLaunchPlaces& places,
                   const DisplaySession& session,
                   const std::function<void(std::string_view)>& warn) {
  // The settings are read first: a file that cannot be read leaves the running captions alone
  // instead of closing them with nothing to take their place.
  const SettingsFile file(places.settingsFile);
  const AutoLaunchSettings settings = ReadAutoLaunchSettings(file, places.defaultChromePath, warn);
  const std::string textHost = ReadPageAddresses(file).textHost;
  const std::string url = BuildLegacyPageUrl(settings, textHost);
  // The captions start all the same: the browser tells what it found there.
  if (IsPlaceholderPage(textHost))
    warn("the caption text page's host \"" + textHost +
         "\" is the build's placeholder, which the browser cannot open. For captions, write "
         "TextHost=<the caption text page's host> under [Pages] in " + places.settingsFile + ".");
  const std::vector<std::string> switches =
      BuildChromeArgs(LaunchVariant::Unattended, places.dataFolder, settings.windowWidth,
                      settings.windowHeight, settings.windowX, settings.windowY,
                      session.browserSwitches,
                      settings.keepRunning ? KeeperPipe::With : KeeperPipe::Without,
                      settings.keepDrawing ? CoveredWindow::KeepsDrawing : CoveredWindow::Throttled);
  // A browser that cannot be found leaves the running captions alone too.
  const BrowserChoice browser = FindBrowser(settings.browserPath);
  if (browser.path.empty()) throw std::runtime_error(BrowserNotFoundMessage(settings.browserPath, browser));
  if (ChosenBrowserIsChromium(browser.path))
    warn(browser.path + ": " + std::string(kChromiumSpeechHintEnglish));
  CloseCaptionWindows(windows, LaunchVariant::Unattended, places.dataFolder);
  // After the earlier browser has let go of the profile, before the new one reads it. The captions
  // start without the choice when it cannot be written: the warning says so.
  if (const std::optional<MicrophoneNotWritten> notWritten =
          WriteMicrophoneChoice(places.dataFolder, url, {settings.microphone, settings.microphoneName}))
    warn(MicrophoneWarningText(*notWritten));
  const std::unique_ptr<ProgramStarter> keeper =
      settings.keepRunning ? keeperStarter(places.dataFolder, settings.keepRunningQuietMinutes) : nullptr;
  StartChrome(keeper ? *keeper : starter, browser.path, url, settings.appMode, switches);
  // A browser that ends while -auto is still here failed to start; a later end is the keeper's
  // to tell.
  if (!keeper)
    if (const std::optional<EarlyEnd> end = starter.EndedEarly(AutoEarlyEndWait()))
      throw std::runtime_error(EarlyEndMessage(browser.path, *end));
}

void RunAutoLaunch() {
  const std::string dataFolder = DataFolder();
  const AutoLaunchPlaces places{SettingsFilePath(dataFolder), dataFolder, DefaultChromePath()};
  // The session choice and the caption windows ask the display server over one connection.
  const std::shared_ptr<DisplayConnection> display = NewDisplayConnection();
  const DisplaySession session = CurrentDisplaySession(*display);
  // RVX ends right after the start, so the browser (or its keeper) is left for the system to
  // collect.
  RunAutoLaunch(*OpenCaptionWindowSystem(display),
                *MakeProgramStarter(/*endsAtOnce=*/true, dataFolder + std::string(kBrowserLogFile)),
                KeeperStarters(/*endsAtOnce=*/true), places, session,
                [](std::string_view text) {
                  std::fprintf(stderr, "RVX: warning: %.*s\n", static_cast<int>(text.size()),
                               text.data());
                });
}

}  // namespace rvx
