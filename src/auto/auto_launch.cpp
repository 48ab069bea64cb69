#include "auto/auto_launch.h"

#include "settings/auto_launch_settings.h"
#include "auto/legacy_page_url.h"
#include "platform/app_paths.h"
#include "platform/caption_windows.h"
#include "platform/program_start.h"
#include "settings/settings_file.h"
#include "settings/settings_io.h"

namespace rvx {

void RunAutoLaunch(CaptionWindowSystem& windows, ProgramStarter& starter,
                   const AutoLaunchPlaces& places) {
  CloseCaptionWindows(windows, LaunchVariant::Unattended, places.dataFolder);
  const SettingsFile file(places.settingsFile);
  const AutoLaunchSettings settings = ReadAutoLaunchSettings(file, places.defaultChromePath);
  const std::string url = BuildLegacyPageUrl(settings, ReadPageAddresses(file).textHost);
  StartChrome(starter, settings.browserPath, url, settings.appMode,
              BuildChromeArgs(LaunchVariant::Unattended, places.dataFolder, settings.windowWidth,
                              settings.windowHeight, settings.windowX, settings.windowY));
}

void RunAutoLaunch() {
  const AutoLaunchPlaces places{SettingsFilePath(), DataFolder(), DefaultChromePath()};
  RunAutoLaunch(*OpenCaptionWindowSystem(), *MakeProgramStarter(), places);
}

}  // namespace rvx
