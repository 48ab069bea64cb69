// The keeper's session against the fake browser, over a real pipe on descriptors 3 and 4,
// with the rules' times made short.
#include "keeper/session.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "keeper/run.h"
#include "platform/program_start.h"
#include "testing/environment.h"
#include "testing/watch_note_name.h"
#include "testing/temporary_folder.h"

namespace rvx {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

struct SessionRun {
  std::vector<std::string> commands;  // what the fake browser received, in order
  std::vector<std::string> notes;     // "reload end", "problem not-allowed", "event end", ...
  KeeperSessionEnd end = KeeperSessionEnd::BrowserEnded;
};

// Runs the keeper's session against the fake browser playing the script, until it quits.
SessionRun RunAgainstFakeBrowser(const std::string& script,
                                 std::chrono::milliseconds pingEvery = std::chrono::seconds(10)) {
  TemporaryFolderForTests folder;
  EnvironmentForTests environment;
  const std::string scriptPath = folder.File("page.script");
  const std::string logPath = folder.File("browser.log");
  std::ofstream(scriptPath) << script;
  environment.Set("RVX_FAKE_DEVTOOLS_SCRIPT", scriptPath);
  environment.Set("RVX_FAKE_DEVTOOLS_LOG", logPath);

  KeeperTimings timings;
  timings.restartGrace = std::chrono::milliseconds(300);
  timings.firstBackOff = std::chrono::milliseconds(100);
  timings.pingEvery = pingEvery;
  timings.hangLimit = 3 * pingEvery;
  SessionRun run;
  std::unique_ptr<PipedProgram> browser =
      StartPipedProgram(RVX_FAKE_DEVTOOLS_BROWSER, {"--app=https://captions.test/"}, "");
  run.end = RunKeeperSession(
      *browser, timings, "https://captions.test/",
      [&](const WatchNote& note) { run.notes.push_back(rvx::testing::WatchNoteName(note)); },
      [] { return true; });
  std::ifstream log(logPath);
  std::string line;
  while (std::getline(log, line))
    if (line.rfind("argv", 0) != 0) run.commands.push_back(line);
  return run;
}

std::vector<std::string> Reloads(const SessionRun& run) {
  std::vector<std::string> reloads;
  for (const std::string& note : run.notes)
    if (note.rfind("reload ", 0) == 0 || note.rfind("problem ", 0) == 0 ||
        note.rfind("ending ", 0) == 0 || note.rfind("restarted ", 0) == 0)
      reloads.push_back(note);
  return reloads;
}

TEST(KeeperSession, AttachesToThePageAndRunsTheObserverAfterTheBinding) {
  const SessionRun run = RunAgainstFakeBrowser("200 close\n");
  EXPECT_THAT(run.commands,
              ElementsAre("Target.setDiscoverTargets", "Target.getTargets",
                          "Target.attachToTarget", "Runtime.enable", "Runtime.addBinding", "Page.enable",
                          "Network.enable", "Page.addScriptToEvaluateOnNewDocument",
                          "Runtime.evaluate", "Runtime.evaluate", "Runtime.evaluate",
                          "Runtime.queryObjects", "Runtime.callFunctionOn",
                          "closed"));
  EXPECT_THAT(run.notes, ElementsAre("attached page-1"));
}

struct PageCase {
  const char* name;
  std::string script;
  std::vector<std::string> actions;  // the reloads and problems, in order
};

class KeeperSessionPages : public ::testing::TestWithParam<PageCase> {};

TEST_P(KeeperSessionPages, ActsOnThePage) {
  const SessionRun run = RunAgainstFakeBrowser(GetParam().script);
  EXPECT_THAT(Reloads(run), ::testing::ElementsAreArray(GetParam().actions));
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, KeeperSessionPages,
    ::testing::Values(
        PageCase{"NeverRestartsIsReloadedAndStartsAgain",
                 "0 {\"event\":\"start()\"}\n10 {\"event\":\"start\"}\n50 {\"event\":\"end\"}\n"
                 "---\n0 {\"event\":\"start()\"}\n10 {\"event\":\"start\"}\n700 close\n",
                 {"reload end", "restarted end"}},
        PageCase{"RestartsByItselfIsLeftAlone",
                 "0 {\"event\":\"start()\"}\n50 {\"event\":\"end\"}\n100 {\"event\":\"start()\"}\n"
                 "800 close\n",
                 {}},
        PageCase{"StopIsLeftAlone",
                 "0 {\"event\":\"start()\"}\n50 {\"event\":\"stop()\"}\n60 {\"event\":\"end\"}\n"
                 "800 close\n",
                 {}},
        PageCase{"CrashIsReloaded",
                 "0 {\"event\":\"start()\"}\n50 crash\n---\n300 close\n",
                 {"reload crash", "restarted crash"}},
        PageCase{"RefusedMicrophoneIsReportedNotReloaded",
                 "0 {\"event\":\"start()\"}\n10 {\"event\":\"error\",\"error\":\"not-allowed\"}\n"
                 "20 {\"event\":\"end\"}\n800 close\n",
                 {"problem not-allowed"}},
        PageCase{"WhatThePageForgesIsIgnored",
                 "0 {\"event\":\"start()\"}\n5 {\"event\":\"reload\"}\n6 not json\n"
                 "7 {\"event\":\"error\",\"error\":\"<b>x</b>\"}\n"
                 "8 {\"event\":\"end\"," + std::string(300, ' ') + "}\n800 close\n",
                 {}},
        // A second start hands a new caption window to the browser: it is watched too.
        PageCase{"NewCaptionWindowIsWatched",
                 "0 newtarget\n300 {\"event\":\"start()\"}\n350 {\"event\":\"end\"}\n"
                 "---\n400 close\n",
                 {"reload end", "restarted end"}}),
    [](const ::testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

TEST(KeeperSession, AHungPageHasItsRendererEndedAndIsBroughtBack) {
  // A reload cannot reach a stuck page: its renderer is ended first, and the crash reloads it.
  // The page ends before it hangs, so a reload is already pending when the hang is seen.
  const SessionRun run = RunAgainstFakeBrowser(
      "0 {\"event\":\"start()\"}\n40 {\"event\":\"end\"}\n50 hang\n---\n"
      "0 {\"event\":\"start()\"}\n1000 close\n",
      std::chrono::milliseconds(200));
  EXPECT_THAT(Reloads(run), ElementsAre("reload end", "ending hang", "reload hang", "restarted hang"));
}

TEST(KeeperSession, NewCaptionWindowGetsItsOwnObserver) {
  const SessionRun run = RunAgainstFakeBrowser("0 newtarget\n300 close\n");
  EXPECT_THAT(run.notes, ElementsAre("attached page-1", "attached page-2"));
  EXPECT_EQ(std::count(run.commands.begin(), run.commands.end(),
                       "Page.addScriptToEvaluateOnNewDocument"),
            2);
}

TEST(KeeperSession, EndsWhenTheBrowserQuitsWithoutAWord) {
  // The fake browser quits once the first block is played through "close"; a browser killed
  // outright ends the pipe the same way, without Target.targetDestroyed. The keeper's next
  // command may find the pipe closed before its end is read: a write to a browser that has gone
  // fails and never ends the writer (this test program does not ignore SIGPIPE).
  const SessionRun run = RunAgainstFakeBrowser("0 close\n");
  EXPECT_EQ(run.end, KeeperSessionEnd::BrowserEnded);
  EXPECT_THAT(run.commands, Contains("closed"));
  EXPECT_THAT(run.notes, Not(Contains(::testing::StartsWith("reload"))));
}

}  // namespace
}  // namespace rvx
