// The keeper's session against a fake browser that breaks its side of the pipe, over a real
// pipe on descriptors 3 and 4 (under Wine, the C runtime's inherited-handle block): the session
// ends within the pipe's limits, says why, and leaves the browser running.
#include "keeper/run.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/program_start.h"
#include "testing/environment.h"
#include "testing/temporary_folder.h"

namespace rvx {
namespace {

using namespace std::chrono_literals;

struct PipeEndCase {
  const char* name;
  std::string script;
  KeeperSessionEnd end;
  bool crashed = false;  // the browser's end is told of as a crash
};

class KeeperSessionPipeEnds : public testing::TestWithParam<PipeEndCase> {};

TEST_P(KeeperSessionPipeEnds, EndWithinTheLimitsAndSayWhy) {
  TemporaryFolderForTests folder;
  EnvironmentForTests environment;
  const std::string scriptPath = folder.File("page.script");
  std::ofstream(scriptPath) << GetParam().script;
  environment.Set("RVX_FAKE_DEVTOOLS_SCRIPT", scriptPath);
  environment.Unset("RVX_FAKE_DEVTOOLS_LOG");

  KeeperTimings timings;
  // Pings make the keeper write now and then, as it does to a live page.
  timings.pingEvery = 100ms;
  timings.hangLimit = 60s;
  KeeperPipeLimits limits;
  limits.firstAnswer = 1s;
  limits.write = 1s;
  limits.exit = 1s;
  std::unique_ptr<PipedProgram> browser =
      StartPipedProgram(RVX_FAKE_DEVTOOLS_BROWSER, {"--app=https://captions.test/"}, "");
  const auto start = std::chrono::steady_clock::now();
  const KeeperSessionEnd end = RunKeeperSession(
      *browser, timings, "https://captions.test/", [](const WatchNote&) {}, [] { return true; },
      {}, limits);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(KeeperSessionEndText(end), KeeperSessionEndText(GetParam().end));
  // Far below the 20 s for which a broken fake browser runs on: the session did not wait for it.
  EXPECT_LT(took, 15s);
  // A browser that cannot be talked to is left alone: it still runs after the session.
  if (GetParam().end != KeeperSessionEnd::BrowserEnded) {
    EXPECT_FALSE(browser->Wait(0ms));
  } else {
    // The session's bounded wait collected the browser's exit status: a crash is told apart
    // from a browser that quit.
    EXPECT_EQ(browser->EndedAbnormally(), GetParam().crashed);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, KeeperSessionPipeEnds,
    testing::Values(
        PipeEndCase{"Quits", "0 {\"event\":\"start()\"}\n50 close\n", KeeperSessionEnd::BrowserEnded},
        PipeEndCase{"Crashes", "0 {\"event\":\"start()\"}\n50 browser-crash\n",
                    KeeperSessionEnd::BrowserEnded, true},
        // Its pipe ends, yet the browser runs on: the keeper waits for it no longer than allowed.
        PipeEndCase{"ClosesOnlyItsOutput", "0 {\"event\":\"start()\"}\n50 close-output\n",
                    KeeperSessionEnd::BrowserClosedItsOutput},
        // The next ping finds nobody reading.
        PipeEndCase{"ClosesOnlyItsInput", "0 {\"event\":\"start()\"}\n50 close-input\n",
                    KeeperSessionEnd::BrowserClosedItsInput},
        // Many new windows to attach to: the keeper's commands fill the pipe nobody reads.
        PipeEndCase{"StopsReading", "0 deaf\n50 targets 5000\n",
                    KeeperSessionEnd::BrowserStoppedReading},
        PipeEndCase{"NeverAnswers", "mute\n", KeeperSessionEnd::BrowserNeverAnswered}),
    [](const testing::TestParamInfo<PipeEndCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rvx
