/*
 * Turns either caller's settings into a LaunchPlan and carries that plan out through
 * LaunchServices. Both MakeLaunchPlan overloads go through PlanOf, so the window and -auto differ
 * only in their variant and in where the recognised language comes from. PageWatchNeeded is asked
 * twice, for the pipe's switch while planning and for the starter while launching; the two answers
 * agree only while plan.watch stays as PlanOf left it.
 */
#include "launch/launch_plan.h"

#include <memory>
#include <stdexcept>

#include "core/language_table.h"

namespace rvx {
namespace {

// The recognised language: line 1's for the window, the source language for -auto.
std::string RecognisedLanguage(const CaptionSettings& settings) { return GetLangCode(settings.lines[0].language); }
std::string RecognisedLanguage(const AutoLaunchSettings& settings) { return settings.sourceLanguage; }

// Both settings structs name the launch's fields alike.
template <typename Settings>
LaunchPlan PlanOf(const Settings& settings, LaunchVariant variant, const std::string& dataFolder,
                  const std::string& captionPage, const std::vector<std::string>& sessionSwitches) {
  LaunchPlan plan;
  plan.variant = variant;
  plan.dataFolder = dataFolder;
  plan.storedBrowser = settings.browserPath;
  plan.captionPage = CaptionPageAt(captionPage);
  plan.appMode = settings.appMode;
  plan.microphone = {settings.microphone, settings.microphoneName};
  plan.keepDrawing = settings.keepDrawing;
  plan.watch.keepRunning = settings.keepRunning;
  plan.watch.quietMinutes = settings.keepRunningQuietMinutes;
  plan.watch.transcript.on = settings.transcript;
  // Joined without a separator, so dataFolder must end in its own: "/d/" gives "/d/Transcripts".
  // The folder is filled in even with the transcript off; KeeperOrderOf drops it then.
  plan.watch.transcript.folder = settings.transcriptFolder.empty()
                                     ? dataFolder + std::string(kTranscriptFolderName)
                                     : settings.transcriptFolder;
  plan.watch.transcript.language = RecognisedLanguage(settings);
  // An empty OBS folder stays empty, unlike the transcript's, and reaches the keeper that way.
  plan.watch.obs = {settings.obsCaptions, settings.obsFolder, RecognisedLanguage(settings)};
  // Comes after the watch and keepDrawing are filled in, because both choose switches here; built
  // earlier, the browser would get no pipe for its keeper.
  plan.browserSwitches =
      BuildChromeArgs(variant, dataFolder, settings.windowWidth, settings.windowHeight,
                      settings.windowX, settings.windowY, sessionSwitches,
                      PageWatchNeeded(plan.watch) ? KeeperPipe::With : KeeperPipe::Without,
                      plan.keepDrawing ? CoveredWindow::KeepsDrawing : CoveredWindow::Throttled);
  return plan;
}

}  // namespace

bool PageWatchNeeded(const PageWatch& watch) {
  // The quiet minutes do not count: 25 minutes with all three features off still means a plain
  // start.
  return watch.keepRunning || watch.transcript.on || watch.obs.on;
}

LaunchPlan MakeLaunchPlan(const CaptionSettings& settings, const std::string& dataFolder,
                          const std::string& captionPage,
                          const std::vector<std::string>& sessionSwitches) {
  return PlanOf(settings, LaunchVariant::Window, dataFolder, captionPage, sessionSwitches);
}

LaunchPlan MakeLaunchPlan(const AutoLaunchSettings& settings, const std::string& dataFolder,
                          const std::string& captionPage,
                          const std::vector<std::string>& sessionSwitches) {
  return PlanOf(settings, LaunchVariant::Unattended, dataFolder, captionPage, sessionSwitches);
}

KeeperOrder KeeperOrderOf(const LaunchPlan& plan) {
  // Filled by position: keepDrawing and keepRunning are neighbouring bools, and swapping them
  // would still compile. A transcript that is off goes as a default one, since its "-" on the
  // keeper's command line carries neither folder nor language.
  return {plan.dataFolder, plan.captionPage.address, plan.watch.quietMinutes, plan.keepDrawing,
          plan.watch.keepRunning, plan.watch.transcript.on ? plan.watch.transcript : TranscriptOrder{},
          plan.watch.obs};
}

LaunchOutcome LaunchCaptions(const LaunchPlan& plan, LaunchServices& services,
                             const LaunchTelling& telling) {
  LaunchOutcome outcome;
  outcome.browser = services.FindBrowser(plan.storedBrowser);
  // Each callback is tested first because calling an empty std::function throws.
  if (telling.browserFound) telling.browserFound(outcome.browser);
  if (outcome.browser.path.empty())
    throw std::runtime_error(BrowserNotFoundMessage(plan.storedBrowser, outcome.browser));
  CloseCaptionWindows(services.CaptionWindows(), plan.variant, plan.dataFolder);
  // The browser reads its profile's microphone at its start, and one still running would write
  // its own over it: so after the close, before the start.
  if (const std::optional<MicrophoneNotWritten> notWritten =
          services.WriteMicrophoneChoice(plan.dataFolder, plan.captionPage, plan.microphone))
    if (telling.microphoneNotWritten) telling.microphoneNotWritten(*notWritten);
  // Null means the plain starter. Held here so that the starter outlives the StartChrome call,
  // which gets only a reference.
  const std::unique_ptr<ProgramStarter> keeper =
      PageWatchNeeded(plan.watch) ? services.KeeperPrograms(KeeperOrderOf(plan)) : nullptr;
  // Says that the keeper's starter was chosen; it is also true when that starter hands the window
  // to a keeper already running.
  outcome.kept = keeper != nullptr;
  try {
    StartChrome(keeper ? *keeper : services.Programs(), outcome.browser.path, plan.captionPage.address,
                plan.appMode, plan.browserSwitches);
  } catch (const std::runtime_error&) {
    if (telling.startFailed) telling.startFailed(outcome.browser);
    // Rethrows the same exception with its own type, unless startFailed has thrown another in its
    // place.
    throw;
  }
  return outcome;
}

}  // namespace rvx
