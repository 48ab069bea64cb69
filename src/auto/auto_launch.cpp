#include "auto/auto_launch.h"

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "settings/auto_section_reader.h"
#include "auto/legacy_page_url.h"
#include "core/browser_build.h"
#include "core/placeholder_page.h"
#include "launch/keeper_start.h"
#include "launch/launch_plan.h"
#include "platform/app_paths.h"
#include "platform/chosen_browser_build.h"
#include "platform/installed_browser.h"
#include "platform/caption_windows.h"
#include "platform/desktop_session.h"
#include "platform/profile_microphone.h"
#include "platform/program_start.h"
#include "settings/settings_file.h"
#include "settings/settings_io.h"

namespace rvx {
namespace {

// -auto's own ways to the system, as the launch asks for them.
class AutoLaunchServices : public LaunchServices {
 public:
  AutoLaunchServices(CaptionWindowSystem& windows, ProgramStarter& starter,
                     const KeeperStarterFactory& keeperStarter)
      : windows_(windows), starter_(starter), keeperStarter_(keeperStarter) {}

  BrowserChoice FindBrowser(const std::string& storedPath) override { return rvx::FindBrowser(storedPath); }
  CaptionWindowSystem& CaptionWindows() override { return windows_; }
  std::optional<MicrophoneNotWritten> WriteMicrophoneChoice(const std::string& dataFolder,
                                                            const CaptionPage& page,
                                                            const MicrophoneChoice& choice) override {
    return rvx::WriteMicrophoneChoice(dataFolder, page, choice);
  }
  ProgramStarter& Programs() override { return starter_; }
  std::unique_ptr<ProgramStarter> KeeperPrograms(const KeeperOrder& order) override {
    return keeperStarter_(order);
  }

 private:
  CaptionWindowSystem& windows_;
  ProgramStarter& starter_;
  const KeeperStarterFactory& keeperStarter_;
};

}  // namespace

void RunAutoLaunch(CaptionWindowSystem& windows, ProgramStarter& starter,
                   const KeeperStarterFactory& keeperStarter, const AutoLaunchPlaces& places,
                   const DisplaySession& session,
                   const std::function<void(std::string_view)>& warn,
                   std::chrono::milliseconds earlyEndWait) {
  // The settings are read first: a file that cannot be read leaves the running captions alone
  // instead of closing them with nothing to take their place.
  const SettingsFile file(places.settingsFile);
  const AutoLaunchSettings settings = ReadAutoLaunchSettings(file, places.defaultChromePath, warn);
  const std::string textHost = ReadPageAddresses(file).textHost;
  // The captions start all the same: the browser tells what it found there.
  if (IsPlaceholderPage(textHost))
    warn("the caption text page's host \"" + textHost +
         "\" is the build's placeholder, which the browser cannot open. For captions, write "
         "TextHost=<the caption text page's host> under [Pages] in " + places.settingsFile + ".");
  const LaunchPlan plan = MakeLaunchPlan(settings, places.dataFolder,
                                         BuildLegacyPageUrl(settings, textHost), session.browserSwitches);
  AutoLaunchServices services(windows, starter, keeperStarter);
  LaunchTelling telling;
  // A browser that cannot be found leaves the running captions alone too (LaunchCaptions says so).
  telling.browserFound = [&](const BrowserChoice& browser) {
    if (!browser.path.empty() && ChosenBrowserIsChromium(browser.path))
      warn(browser.path + ": " + std::string(kChromiumSpeechHintEnglish));
  };
  // The captions start without the choice: the warning says so.
  telling.microphoneNotWritten = [&](const MicrophoneNotWritten& notWritten) {
    warn(MicrophoneWarningText(notWritten));
  };
  const LaunchOutcome outcome = LaunchCaptions(plan, services, telling);
  // A browser that ends while -auto is still here failed to start; a later end is the keeper's
  // to tell.
  if (!outcome.kept)
    if (const std::optional<EarlyEnd> end = starter.EndedEarly(earlyEndWait))
      throw std::runtime_error(EarlyEndMessage(outcome.browser.path, *end));
}

void RunAutoLaunch(const KeeperWaits& keeperWaits, std::chrono::milliseconds earlyEndWait) {
  const std::string dataFolder = DataFolder();
  const AutoLaunchPlaces places{SettingsFilePath(dataFolder), dataFolder, DefaultChromePath()};
  // The session choice and the caption windows ask the display server over one connection.
  const std::shared_ptr<DisplayConnection> display = NewDisplayConnection();
  const DisplaySession session = CurrentDisplaySession(*display);
  // RVX ends right after the start, so the browser (or its keeper) is left for the system to
  // collect.
  RunAutoLaunch(*OpenCaptionWindowSystem(display),
                *MakeProgramStarter(/*endsAtOnce=*/true, dataFolder + std::string(kBrowserLogFile)),
                KeeperStarters(/*endsAtOnce=*/true, keeperWaits), places, session,
                [](std::string_view text) {
                  std::fprintf(stderr, "RVX: warning: %.*s\n", static_cast<int>(text.size()),
                               text.data());
                },
                earlyEndWait);
}

}  // namespace rvx
