#include "launch/launch_plan.h"

#include "core/language_table.h"
#include "launch/keeper_launch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace rvx {
namespace {

using ::testing::ElementsAre;

// Each step of a launch as one line, in the order the launch takes them.
struct LaunchSteps {
  std::vector<std::string> lines;
};

struct RecordingWindows : CaptionWindowSystem {
  explicit RecordingWindows(LaunchSteps& steps) : steps(steps) {}
  std::optional<WindowId> FindBrowserWindow(const std::vector<std::string>&) override {
    if (!looked) steps.lines.push_back("close caption windows");
    looked = true;
    return std::nullopt;
  }
  void RequestClose(WindowId) override {}
  bool ProfileInUse(const std::string&) override { return false; }
  std::chrono::steady_clock::time_point Now() override { return {}; }
  void Pause(std::chrono::milliseconds) override {}
  LaunchSteps& steps;
  bool looked = false;
};

struct RecordingStarter : ProgramStarter {
  RecordingStarter(LaunchSteps& steps, std::string name) : steps(steps), name(std::move(name)) {}
  void Start(const std::string& program, const std::vector<std::string>& arguments, const std::string&) override {
    if (!failure.empty()) throw std::runtime_error(failure);
    steps.lines.push_back("start " + program + " by the " + name);
    this->arguments = arguments;
  }
  PathStyle pathStyle() const override { return PathStyle::Posix; }
  LaunchSteps& steps;
  std::string name;
  std::string failure;  // not empty: Start throws it
  std::vector<std::string> arguments;
};

// The launch's services as a table of steps: which browser is found, and what was asked.
struct FakeLaunchServices : LaunchServices {
  BrowserChoice FindBrowser(const std::string& storedPath) override {
    steps.lines.push_back("find " + storedPath);
    return found;
  }
  CaptionWindowSystem& CaptionWindows() override { return windows; }
  std::optional<MicrophoneNotWritten> WriteMicrophoneChoice(const std::string& dataFolder, const CaptionPage& page,
                                                            const MicrophoneChoice& choice) override {
    steps.lines.push_back("microphone " + choice.microphone + " for " + page.origin.value_or("no origin") +
                          " in " + dataFolder);
    return microphoneFails ? std::optional<MicrophoneNotWritten>(MicrophoneNotWritten{}) : std::nullopt;
  }
  ProgramStarter& Programs() override { return plain; }
  std::unique_ptr<ProgramStarter> KeeperPrograms(const KeeperOrder& order) override {
    steps.lines.push_back("keeper for " + order.captionPage);
    orders.push_back(order);
    auto starter = std::make_unique<RecordingStarter>(steps, "keeper");
    starter->failure = plain.failure;
    return starter;
  }

  LaunchSteps steps;
  BrowserChoice found{"/opt/browser", "", {}, false};
  bool microphoneFails = false;
  RecordingWindows windows{steps};
  RecordingStarter plain{steps, "plain starter"};
  std::vector<KeeperOrder> orders;
};

// The two callers' settings, as each stores them.
template <typename Settings>
Settings SettingsWith(bool keepRunning) {
  Settings settings;
  settings.browserPath = "/stored/browser";
  settings.microphone = "mic-1";
  settings.keepRunning = keepRunning;
  settings.keepRunningQuietMinutes = 25;
  settings.keepDrawing = true;
  settings.appMode = true;
  return settings;
}

std::vector<LaunchPlan> BothCallersPlans(bool keepRunning) {
  return {MakeLaunchPlan(SettingsWith<CaptionSettings>(keepRunning), "/d/", "https://captions.test/p", {"--s"}),
          MakeLaunchPlan(SettingsWith<AutoLaunchSettings>(keepRunning), "/d/", "https://captions.test/p", {"--s"})};
}

bool HasPipe(const std::vector<std::string>& switches) {
  return std::ranges::count(switches, std::string(kDebuggingPipeSwitch)) == 1;
}

// Both callers' launches take the same steps in one order: the browser is found before anything
// closes, the microphone is written once the caption windows have closed and before the start,
// and the starter follows the page watch, as does the pipe in the browser's switches.
TEST(LaunchCaptions, BothCallersTakeTheStepsInOneOrderAndThePipeFollowsThePageWatch) {
  for (bool keepRunning : {false, true})
    for (const LaunchPlan& plan : BothCallersPlans(keepRunning)) {
      SCOPED_TRACE(std::string(plan.variant == LaunchVariant::Window ? "window" : "-auto") +
                   (keepRunning ? ", kept" : ", plain"));
      EXPECT_EQ(PageWatchNeeded(plan.watch), keepRunning);
      EXPECT_EQ(HasPipe(plan.browserSwitches), keepRunning);
      FakeLaunchServices services;
      std::vector<std::string> told;
      LaunchTelling telling;
      telling.browserFound = [&](const BrowserChoice& browser) { told.push_back("found " + browser.path); };
      const LaunchOutcome outcome = LaunchCaptions(plan, services, telling);
      EXPECT_EQ(outcome.kept, keepRunning);
      EXPECT_EQ(outcome.browser.path, "/opt/browser");
      EXPECT_THAT(told, ElementsAre("found /opt/browser"));
      if (keepRunning)
        EXPECT_THAT(services.steps.lines,
                    ElementsAre("find /stored/browser", "close caption windows",
                                "microphone mic-1 for https://captions.test:443 in /d/",
                                "keeper for https://captions.test/p", "start /opt/browser by the keeper"));
      else
        EXPECT_THAT(services.steps.lines,
                    ElementsAre("find /stored/browser", "close caption windows",
                                "microphone mic-1 for https://captions.test:443 in /d/",
                                "start /opt/browser by the plain starter"));
      if (!keepRunning) {
        EXPECT_EQ(services.plain.arguments, ChromeArguments(plan.captionPage.address, true, plan.browserSwitches));
        continue;
      }
      // The keeper is told its page, folder, quiet limit and covered window by the plan.
      ASSERT_EQ(services.orders.size(), 1u);
      EXPECT_EQ(services.orders[0].dataFolder, "/d/");
      EXPECT_EQ(services.orders[0].captionPage, "https://captions.test/p");
      EXPECT_EQ(services.orders[0].quietMinutes, 25);
      EXPECT_TRUE(services.orders[0].keepDrawing);
    }
}

// The captions for OBS alone want the page watch: the browser gets its pipe and a keeper, which
// is told it does not keep the page running, OBS's folder and the recognised language (line 1's
// in the window, the stored source language for -auto).
TEST(LaunchCaptions, CaptionsForObsAloneWantTheWatchWithoutReloads) {
  CaptionSettings window = SettingsWith<CaptionSettings>(false);
  window.obsCaptions = true;
  window.obsFolder = "/portable/obs";
  window.lines[0].language = 1;
  AutoLaunchSettings automatic = SettingsWith<AutoLaunchSettings>(false);
  automatic.obsCaptions = true;
  automatic.sourceLanguage = "pt-BR";
  const std::pair<LaunchPlan, std::string> plans[] = {
      {MakeLaunchPlan(window, "/d/", "https://captions.test/p", {}), GetLangCode(1)},
      {MakeLaunchPlan(automatic, "/d/", "https://captions.test/p", {}), "pt-BR"}};
  for (const auto& [plan, language] : plans) {
    EXPECT_TRUE(PageWatchNeeded(plan.watch));
    EXPECT_TRUE(HasPipe(plan.browserSwitches));
    FakeLaunchServices services;
    EXPECT_TRUE(LaunchCaptions(plan, services).kept);
    ASSERT_EQ(services.orders.size(), 1u);
    EXPECT_FALSE(services.orders[0].keepRunning);
    EXPECT_EQ(services.orders[0].obs,
              (ObsCaptionsOrder{true, plan.variant == LaunchVariant::Window ? "/portable/obs" : "", language}));
  }
  // Without it, the order carries none.
  FakeLaunchServices services;
  LaunchCaptions(BothCallersPlans(true)[0], services);
  ASSERT_EQ(services.orders.size(), 1u);
  EXPECT_TRUE(services.orders[0].keepRunning);
  EXPECT_FALSE(services.orders[0].obs.on);
}

// A browser that is not found stops the launch before any caption window closes; a microphone
// not written is told and the browser starts all the same; a start that fails is told, then
// thrown on.
TEST(LaunchCaptions, TellsEachTurnAtItsStep) {
  for (const LaunchPlan& plan : BothCallersPlans(true)) {
    FakeLaunchServices lost;
    lost.found = {"", "", {"/usr/bin/google-chrome"}, false};
    EXPECT_THROW(LaunchCaptions(plan, lost), std::runtime_error);
    EXPECT_THAT(lost.steps.lines, ElementsAre("find /stored/browser"));

    FakeLaunchServices unwritten;
    unwritten.microphoneFails = true;
    std::vector<std::string> told;
    LaunchTelling telling;
    telling.microphoneNotWritten = [&](const MicrophoneNotWritten&) {
      told.push_back("microphone not written");
      unwritten.steps.lines.push_back("told: microphone not written");
    };
    telling.startFailed = [&](const BrowserChoice& browser) { told.push_back("start failed " + browser.path); };
    LaunchCaptions(plan, unwritten, telling);
    EXPECT_EQ(unwritten.steps.lines.at(3), "told: microphone not written");
    EXPECT_EQ(unwritten.steps.lines.back(), "start /opt/browser by the keeper");

    FakeLaunchServices failing;
    failing.plain.failure = "Cannot start the browser";
    told.clear();
    EXPECT_THROW(LaunchCaptions(plan, failing, telling), std::runtime_error);
    EXPECT_THAT(told, ElementsAre("start failed /opt/browser"));
  }
}

}  // namespace
}  // namespace rvx

namespace rvx {
namespace {

// The transcript is a page watch of its own: alone it gives the browser the pipe and a keeper,
// which is told to only watch (no reload); with "KeepRunning" the keeper keeps the page running
// as well. Its folder is the one set, or "Transcripts" in the data folder; its language is the
// recognised one (line 1's for the window, the source language for -auto).
TEST(LaunchPlan, ATranscriptAloneGetsAKeeperThatNeverReloads) {
  struct Case {
    bool keepRunning, transcript;
    bool kept, startsPagesOver;
  };
  for (const Case& c : {Case{false, false, false, true}, Case{false, true, true, false},
                        Case{true, false, true, true}, Case{true, true, true, true}}) {
    auto window = SettingsWith<CaptionSettings>(c.keepRunning);
    window.transcript = c.transcript;
    window.lines[0].language = 0;
    auto unattended = SettingsWith<AutoLaunchSettings>(c.keepRunning);
    unattended.transcript = c.transcript;
    unattended.transcriptFolder = "/records/talks";
    unattended.sourceLanguage = "en-US";
    for (const LaunchPlan& plan : {MakeLaunchPlan(window, "/d/", "https://captions.test/p", {}),
                                   MakeLaunchPlan(unattended, "/d/", "https://captions.test/p", {})}) {
      const bool isWindow = plan.variant == LaunchVariant::Window;
      SCOPED_TRACE(std::string(isWindow ? "window" : "-auto") + (c.keepRunning ? " kept" : "") +
                   (c.transcript ? " transcript" : ""));
      EXPECT_EQ(PageWatchNeeded(plan.watch), c.kept);
      EXPECT_EQ(HasPipe(plan.browserSwitches), c.kept);
      FakeLaunchServices services;
      EXPECT_EQ(LaunchCaptions(plan, services).kept, c.kept);
      if (!c.kept) {
        EXPECT_TRUE(services.orders.empty());
        continue;
      }
      ASSERT_EQ(services.orders.size(), 1u);
      const KeeperOrder& order = services.orders[0];
      EXPECT_EQ(order.keepRunning, c.keepRunning);
      EXPECT_EQ(order.transcript.on, c.transcript);
      if (c.transcript) {
        EXPECT_EQ(order.transcript.folder, isWindow ? "/d/Transcripts" : "/records/talks");
        EXPECT_EQ(order.transcript.language, isWindow ? GetLangCode(0) : "en-US");
      }
      // What the keeper reads back from its command line, and the rules it runs with.
      const std::optional<KeeperLaunch> launch =
          ParseKeeperCommandLine([&] {
            std::vector<std::string> line = KeeperCommandLine({order, {}, "", "/b", {}});
            return std::vector<std::string>(line.begin() + 1, line.end());
          }());
      ASSERT_TRUE(launch);
      EXPECT_EQ(launch->order.transcript, order.transcript);
      const KeeperTimings timings = KeeperTimingsOf(*launch);
      EXPECT_EQ(timings.startsPagesOver, c.startsPagesOver);
      // A page whose recognizer ended, crashed and went quiet is never reloaded by a keeper that
      // only watches.
      KeeperRules rules(timings);
      const KeeperClock::time_point t0{};
      std::vector<KeeperAction> actions = rules.OnEvent({PageEventKind::Started}, t0);
      for (const PageEventKind kind : {PageEventKind::Error, PageEventKind::Ended, PageEventKind::Crashed,
                                       PageEventKind::Left, PageEventKind::Hung}) {
        for (const KeeperAction& action : rules.OnEvent({kind, "network"}, t0)) actions.push_back(action);
      }
      for (auto at = t0; at < t0 + std::chrono::hours(2); at += std::chrono::seconds(30))
        if (std::optional<KeeperAction> action = rules.OnTime(at)) actions.push_back(*action);
      EXPECT_EQ(actions.empty(), !c.startsPagesOver);
      // Nor asked whether it still answers.
      KeeperRules asking(timings);
      asking.BeginAsking(t0);
      EXPECT_EQ(asking.CheckAnswer(t0 + std::chrono::minutes(1)) == KeeperRules::AnswerDue::Ask, c.startsPagesOver);
    }
  }
}

}  // namespace
}  // namespace rvx
