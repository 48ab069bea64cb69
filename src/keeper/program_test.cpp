// The caption keeper as the built program runs it: "RVX -auto" with KeepRunning on, the fake
// browser of src/testing in place of Chrome, and the keeper's desktop notices as a notification
// service of the test's own receives them. keeper_chromium_test.cpp has the cases with Chromium.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "form/keeper_status_line.h"
#include "launch/keeper_launch.h"
#include "testing/keeper_program_fixture.h"
#include "platform/keeper_lock.h"
#include "testing/child_process.h"
#include "testing/placeholder_warning.h"

namespace rvx {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::testing::HasSubstr;

TEST_F(KeeperProgramTest, AutoLeavesAKeeperThatHoldsThePipeUntilTheBrowserQuits) {
  WriteSettings("KeepRunning=1\r\nGoogleChrome=" RVX_FAKE_DEVTOOLS_BROWSER "\r\n",
                "0 {\"event\":\"start()\"}\n1500 close\n");
  const Outcome run = RunAuto();
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(WithoutPlaceholderWarning(run.errors), "");
  // The keeper runs on after -auto, in a session of its own.
  const std::vector<pid_t> keepers = KeepersOf(dataFolder);
  ASSERT_EQ(keepers.size(), 1u);
  EXPECT_NE(getsid(keepers[0]), getsid(0));
  EXPECT_TRUE(Within(5000ms, [&] {
    return ReadText(browserLog()).find("Runtime.callFunctionOn") != std::string::npos;
  }));
  // The browser quits: the keeper ends with it and says so.
  EXPECT_TRUE(Within(2000ms + 1500ms, [&] { return KeepersOf(dataFolder).empty(); }));
  const std::string log = ReadText(browserLog());
  EXPECT_THAT(log, HasSubstr("--remote-debugging-pipe"));
  EXPECT_THAT(ReadText(app / "RVX-captions.status"), HasSubstr("state=ended"));
  EXPECT_THAT(ReadText(app / "RVX-captions.log"),
              ::testing::AllOf(HasSubstr("browser started"), HasSubstr("page: start()"),
                             HasSubstr("browser ended")));
}

// The quiet limit reaches the keeper on its command line: ten minutes when the settings file
// has no "KeepRunningQuietMinutes", the stored number when it has one.
TEST_F(KeeperProgramTest, AutoGivesTheKeeperTheQuietMinutesOfTheFileOrTen) {
  for (const auto& [line, minutes] : {std::pair{"", 10}, {"KeepRunningQuietMinutes=25\r\n", 25}}) {
    SCOPED_TRACE(line);
    WriteSettings(std::string("KeepRunning=1\r\nGoogleChrome=" RVX_FAKE_DEVTOOLS_BROWSER "\r\n") + line,
                  "0 {\"event\":\"start()\"}\n");
    const Outcome run = RunAuto();
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::vector<pid_t> keepers = KeepersOf(dataFolder);
    ASSERT_EQ(keepers.size(), 1u);
    std::vector<std::string> argv;
    const std::string cmdline = ReadText("/proc/" + std::to_string(keepers[0]) + "/cmdline");
    for (std::size_t at = 0; at < cmdline.size();) {
      const std::size_t end = cmdline.find('\0', at);
      argv.push_back(cmdline.substr(at, end - at));
      at = end == std::string::npos ? cmdline.size() : end + 1;
    }
    ASSERT_GT(argv.size(), 2u);
    const std::optional<KeeperLaunch> launch = ParseKeeperCommandLine({argv.begin() + 2, argv.end()});
    ASSERT_TRUE(launch);
    EXPECT_EQ(launch->order.quietMinutes, minutes);
    for (pid_t keeper : keepers) kill(keeper, SIGKILL);
    EXPECT_TRUE(Within(5000ms, [&] { return KeepersOf(dataFolder).empty(); }));
  }
}

TEST_F(KeeperProgramTest, AFailedStartSaysWhatTheStartWithoutTheKeeperSays) {
  std::vector<Outcome> runs;
  for (const char* keep : {"0", "1"}) {
    WriteSettings(std::string("KeepRunning=") + keep + "\r\nGoogleChrome=/nowhere/chrome\r\n");
    runs.push_back(RunAuto());
  }
  EXPECT_EQ(runs[1].status, 1);
  EXPECT_EQ(runs[1].status, runs[0].status);
  EXPECT_EQ(runs[1].errors, runs[0].errors);
  EXPECT_THAT(runs[1].errors, HasSubstr("/nowhere/chrome"));
  EXPECT_TRUE(Within(2000ms, [&] { return KeepersOf(dataFolder).empty(); }));
}

// A window of the profile's browser that RVX did not start (opened from the caption window, say)
// takes the start over: the captions show, but nothing can keep them, and RVX says so.
TEST_F(KeeperProgramTest, ABrowserOfTheProfileAlreadyRunningIsToldNotKept) {
  WriteSettings("KeepRunning=1\r\nGoogleChrome=" RVX_FAKE_DEVTOOLS_BROWSER "\r\n");
  fs::create_directories(app / "Profile");
  rvx::testing::ChildProcess holder(
      {rvx::testing::HelperFolder() + "rvx-fake-profile-holder", "--lock", (app / "Profile").string()});
  ASSERT_EQ(holder.ReadLine(10s), "ready");
  const Outcome run = RunAuto();
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.errors, ::testing::AllOf(HasSubstr("cannot keep them running"), HasSubstr("Profile")));
  EXPECT_TRUE(Within(2000ms, [&] { return KeepersOf(dataFolder).empty(); }));
  EXPECT_THAT(ReadText(app / "RVX-captions.log"), HasSubstr("not kept running"));
  EXPECT_THAT(ReadText(app / "RVX-captions.status"), HasSubstr("state=ended"));
}

// A named pipe in the lock file's place (another member of a shared data folder can make one)
// would hold -auto for ever in the look for a running keeper, before the browser starts; a link
// there is no lock either, and nothing follows it. Either way the captions start, unkept, and
// -auto says why. (A look that waited would end this test by its time limit.)
TEST_F(KeeperProgramTest, APipeOrALinkAsTheLockFileStartsTheCaptionsUnkeptAndSaysWhy) {
  const struct {
    const char* kind;
    std::function<bool(const std::string&)> plant;
  } cases[] = {
      {"a named pipe (FIFO)", [](const std::string& path) { return mkfifo(path.c_str(), 0666) == 0; }},
      {"a symbolic link",
       [&](const std::string& path) { return symlink((scratch.path() / "nowhere").c_str(), path.c_str()) == 0; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const fs::path started = scratch.path() / "started";
    fs::remove(started);
    fs::remove(app / "RVX-captions.lock");
    ASSERT_TRUE(c.plant((app / "RVX-captions.lock").string()));
    // The browser that records how it was started, as a start without the keeper's pipe finds it.
    environment.Set("RVX_RECORD_FILE", started.string());
    WriteSettings("KeepRunning=1\r\nGoogleChrome=" RVX_BROWSER_RECORDER "\r\n");
    const Outcome run = RunAuto();
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.errors, ::testing::AllOf(HasSubstr("The captions were started, but RVX cannot keep them running"),
                                             HasSubstr("RVX-captions.lock"), HasSubstr(c.kind),
                                             HasSubstr("Remove it")));
    // Started, and no keeper.
    EXPECT_TRUE(Within(5000ms, [&] { return ReadText(started).find("text.html") != std::string::npos; }));
    EXPECT_TRUE(KeepersOf(dataFolder).empty());
    EXPECT_THAT(ReadText(app / "RVX-captions.log"), HasSubstr("not kept running: The lock file"));
    EXPECT_THAT(ReadText(app / "RVX-captions.status"), HasSubstr("state=ended"));
    EXPECT_FALSE(fs::exists(scratch.path() / "nowhere"));
  }
}

TEST_F(KeeperProgramTest, ASecondAutoLeavesOneKeeperAndAKilledBrowserEndsIt) {
  WriteSettings("KeepRunning=1\r\nGoogleChrome=" RVX_FAKE_DEVTOOLS_BROWSER "\r\n");
  ASSERT_EQ(RunAuto().status, 0);
  ASSERT_EQ(KeepersOf(dataFolder).size(), 1u);
  const Outcome second = RunAuto();
  EXPECT_EQ(second.status, 0) << second.errors;
  // The second keeper, finding the first one holding the data folder, starts the browser plainly
  // and ends right after it has said so to -auto: it may still be on its way out for a moment.
  EXPECT_TRUE(Within(2000ms, [&] { return KeepersOf(dataFolder).size() == 1u; }))
      << KeepersOf(dataFolder).size();
  // The fake browser that the first keeper started is the one with the pipe.
  ASSERT_TRUE(Within(5000ms, [&] {
    return ReadText(browserLog()).find("Runtime.callFunctionOn") != std::string::npos;
  }));
  const pid_t keeper = KeepersOf(dataFolder).at(0);
  std::string children = ReadText("/proc/" + std::to_string(keeper) + "/task/" +
                                  std::to_string(keeper) + "/children");
  ASSERT_FALSE(children.empty());
  kill(std::stoi(children), SIGKILL);
  EXPECT_TRUE(Within(2000ms, [&] { return KeepersOf(dataFolder).empty(); }));
}

// A browser that closes its end of the pipe to the keeper and runs on: the keeper waits for it
// no longer than its bound (10 s), says why in one line, writes its end and leaves the browser
// running.
TEST_F(KeeperProgramTest, ABrowserThatCannotBeTalkedToIsReportedAndLeftRunning) {
  WriteSettings("KeepRunning=1\r\nGoogleChrome=" RVX_FAKE_DEVTOOLS_BROWSER "\r\n",
                "0 {\"event\":\"start()\"}\n50 close-output\n");
  ASSERT_EQ(RunAuto().status, 0);
  EXPECT_TRUE(Within(30000ms, [&] { return KeepersOf(dataFolder).empty(); }));
  EXPECT_THAT(ReadText(app / "RVX-captions.log"),
              HasSubstr("browser closed its end of the pipe to the keeper and runs on"));
  EXPECT_THAT(ReadText(app / "RVX-captions.status"), HasSubstr("state=ended"));
  // The browser ran on until its keeper let go of the pipe, and was never ended by it.
  EXPECT_TRUE(Within(5000ms, [&] { return ReadText(browserLog()).find("ran on") != std::string::npos; }));
}

// -auto starts the browser itself and hands it to the keeper: the browser is still the keeper's
// child, so the keeper learns that it crashed rather than was closed.
TEST_F(KeeperProgramTest, ABrowserThatCrashesIsToldAsACrash) {
  WriteSettings("KeepRunning=1\r\nGoogleChrome=" RVX_FAKE_DEVTOOLS_BROWSER "\r\n",
                "0 {\"event\":\"start()\"}\n300 browser-crash\n");
  ASSERT_EQ(RunAuto().status, 0);
  EXPECT_TRUE(Within(15000ms, [&] { return KeepersOf(dataFolder).empty(); }));
  EXPECT_THAT(ReadText(app / "RVX-captions.log"),
              ::testing::AllOf(HasSubstr("(browser-crashed)"), HasSubstr("browser ended")));
  EXPECT_THAT(ReadText(app / "RVX-captions.status"), HasSubstr("notice-cause=browser-crashed"));
}

// Ended by a signal: asked (SIGTERM), the keeper writes its end; killed outright (SIGKILL), it
// cannot, and the settings window's line reads the lock instead. Either way the browser ends
// with its pipe.
TEST_F(KeeperProgramTest, AKeeperEndedByASignalShowsAsEnded) {
  const struct {
    int signal;
    const char* statusFileSays;
    const char* logSays;
  } cases[] = {
      {SIGTERM, "state=ended", "keeper asked to end (SIGTERM)"},
      {SIGKILL, "state=running", "browser started"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.signal);
    fs::remove(browserLog());
    WriteSettings("KeepRunning=1\r\nGoogleChrome=" RVX_FAKE_DEVTOOLS_BROWSER "\r\n",
                  "0 {\"event\":\"start()\"}\n");
    ASSERT_EQ(RunAuto().status, 0);
    ASSERT_TRUE(Within(5000ms, [&] {
      return ReadText(app / "RVX-captions.status").find("state=running") != std::string::npos;
    }));
    const std::vector<pid_t> keepers = KeepersOf(dataFolder);
    ASSERT_EQ(keepers.size(), 1u);
    kill(keepers[0], c.signal);
    EXPECT_TRUE(Within(5000ms, [&] { return KeepersOf(dataFolder).empty(); }));
    EXPECT_TRUE(Within(5000ms, [&] {
      return ReadText(browserLog()).find("pipe ended") != std::string::npos;
    }));
    EXPECT_THAT(ReadText(app / "RVX-captions.status"), HasSubstr(c.statusFileSays));
    EXPECT_THAT(ReadText(app / "RVX-captions.log"), HasSubstr(c.logSays));
    const bool alive = KeeperHoldsLock(dataFolder + "RVX-captions.lock");
    EXPECT_FALSE(alive);
    EXPECT_EQ(KeeperStatusLine(ReadText(app / "RVX-captions.status"), alive, UiLanguage::English),
              "Captions: ended");
  }
}

// The keeper's desktop notices as a real notification service receives them.
class CaptionsNoticeTest : public KeeperProgramTest {
 protected:
  void SetUp() override {
    if (const auto why = NotificationServiceForTests::WhyNotHere()) GTEST_SKIP() << *why;
    KeeperProgramTest::SetUp();
    environment.Set("LANGUAGE", "en");
    keeperWaits = "grace=300";
  }

  NotificationServiceForTests notifications{scratch.path(), environment};
};

// The page's microphone is refused; later the page gets it and gives results again.
constexpr const char* kRefusedThenBack =
    "0 {\"event\":\"start()\"}\n"
    "100 {\"event\":\"error\",\"error\":\"not-allowed\"}\n"
    "150 {\"event\":\"end\"}\n"
    "2500 {\"event\":\"start()\"}\n"
    "2600 {\"event\":\"result\"}\n";

TEST_F(CaptionsNoticeTest, StoppedThenRunningAgainReachTheServiceAsOneReplacedNotice) {
  ASSERT_NO_FATAL_FAILURE(notifications.StartBus());
  ASSERT_NO_FATAL_FAILURE(notifications.StartService());
  WriteSettings("KeepRunning=1\r\nGoogleChrome=" RVX_FAKE_DEVTOOLS_BROWSER "\r\n", kRefusedThenBack);
  ASSERT_EQ(RunAuto().status, 0);
  ASSERT_TRUE(Within(20000ms, [&] { return notifications.Received().size() >= 2; }))
      << ReadText(app / "RVX-captions.log");
  const std::vector<std::string> notices = notifications.Received();
  ASSERT_EQ(notices.size(), 2u);
  const std::string id = notices[0].substr(0, notices[0].find('|'));
  EXPECT_EQ(notices[0], id + "|CRITICAL|RVX|Captions stopped|The browser may not use the microphone: "
                             "allow the microphone in the caption window.");
  // "Running again" takes the place of "stopped": the same notice, now of normal urgency.
  EXPECT_EQ(notices[1], id + "|NORMAL|RVX|Captions running again|Speech recognition delivers "
                             "captions again.");
  // The log has one line per notice; the status file the notice's words. The report's own thread
  // writes both, and may do so a moment after the notice has reached the service.
  EXPECT_TRUE(Within(5000ms, [&] {
    return ReadText(app / "RVX-captions.log").find("notice: Captions running again") != std::string::npos &&
           ReadText(app / "RVX-captions.status").find("notice=running-again\n") != std::string::npos;
  }));
  const std::string log = ReadText(app / "RVX-captions.log");
  EXPECT_THAT(log, HasSubstr("notice: Captions stopped (microphone-refused)"));
  EXPECT_THAT(log, HasSubstr("notice: Captions running again (microphone-refused)"));
  EXPECT_THAT(ReadText(app / "RVX-captions.status"),
              HasSubstr("notice=running-again\nnotice-cause=microphone-refused\n"
                        "notice-title=Captions running again\n"));
}

// Without a session bus, or with a bus but no notification service, the keeper tells the log
// and the status file, and keeps the captions as ever: the page's close still ends it at once.
TEST_F(CaptionsNoticeTest, WithoutABusOrAServiceTheKeeperGoesOn) {
  for (const bool withBus : {false, true}) {
    SCOPED_TRACE(withBus ? "a bus without a notification service" : "no bus");
    if (withBus) {
      ASSERT_NO_FATAL_FAILURE(notifications.StartBus());
    }
    fs::remove(app / "RVX-captions.log");
    WriteSettings("KeepRunning=1\r\nGoogleChrome=" RVX_FAKE_DEVTOOLS_BROWSER "\r\n",
                  std::string(kRefusedThenBack) + "3500 close\n");
    ASSERT_EQ(RunAuto().status, 0);
    ASSERT_TRUE(Within(15000ms, [&] { return KeepersOf(dataFolder).empty(); }));
    const std::string log = ReadText(app / "RVX-captions.log");
    EXPECT_THAT(log, HasSubstr("notice: Captions stopped (microphone-refused)"));
    EXPECT_THAT(log, HasSubstr("notice: Captions running again (microphone-refused)"));
    EXPECT_THAT(log, HasSubstr("browser ended"));
  }
}

}  // namespace
}  // namespace rvx
