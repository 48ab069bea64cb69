#include "keeper/keeper_rules.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace rvx {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// One step of a page's life: at `at` after the start, the event happens (or, for a step
// without an event, the keeper only looks at the clock).
struct Step {
  milliseconds at;
  std::optional<PageEvent> event;
};

PageEvent Event(PageEventKind kind, std::string error = "") { return {kind, std::move(error)}; }

// Plays the steps against the rules and records every action with the time it was taken, as
// "12000 reload end" or "500 report audio-capture".
std::vector<std::string> Play(const std::vector<Step>& steps, KeeperTimings timings = {}) {
  KeeperRules rules(timings);
  const KeeperClock::time_point start{};
  std::vector<std::string> actions;
  auto record = [&](const KeeperAction& action, KeeperClock::time_point now) {
    const auto at = std::chrono::duration_cast<milliseconds>(now - start).count();
    const bool reload = action.kind == KeeperAction::Kind::Reload;
    if (action.kind == KeeperAction::Kind::Notice) {
      const bool stopped = action.notice.kind == KeeperNotice::Kind::Stopped;
      actions.push_back(std::to_string(at) + (stopped ? " stopped " : " running-again ") +
                        std::string(StopCauseName(action.notice.cause)));
      return;
    }
    if (action.kind == KeeperAction::Kind::Report) {
      actions.push_back(std::to_string(at) + " report " + action.error);
      return;
    }
    if (action.kind == KeeperAction::Kind::BringBack) {
      actions.push_back(std::to_string(at) + " bring-back " + ReloadReasonName(action.reason));
      return;
    }
    actions.push_back(std::to_string(at) + (reload ? " reload " : " end-renderer ") +
                      ReloadReasonName(action.reason));
  };
  // Runs every deadline that falls before `until`, at its own time.
  auto runClockTo = [&](KeeperClock::time_point until) {
    while (auto deadline = rules.NextDeadline()) {
      if (*deadline > until) break;
      while (auto action = rules.OnTime(*deadline)) record(*action, *deadline);
    }
  };
  for (const Step& step : steps) {
    const KeeperClock::time_point now = start + step.at;
    runClockTo(now);
    if (step.event)
      for (const KeeperAction& action : rules.OnEvent(*step.event, now)) record(action, now);
  }
  return actions;
}

const PageEvent kStartCalled = Event(PageEventKind::StartCalled);
const PageEvent kStarted = Event(PageEventKind::Started);
const PageEvent kResult = Event(PageEventKind::Result);
const PageEvent kEnded = Event(PageEventKind::Ended);
const PageEvent kStop = Event(PageEventKind::StopCalled);
const PageEvent kLoaded = Event(PageEventKind::Loaded);
PageEvent Error(std::string code) { return Event(PageEventKind::Error, std::move(code)); }
Step At(int ms, PageEvent event) { return {milliseconds(ms), event}; }
Step Look(int ms) { return {milliseconds(ms), std::nullopt}; }

struct Case {
  const char* name;
  std::vector<Step> steps;
  std::vector<std::string> expected;
};

class KeeperRulesTable : public testing::TestWithParam<Case> {};

TEST_P(KeeperRulesTable, ActsAsTheRulesSay) {
  EXPECT_THAT(Play(GetParam().steps), testing::ElementsAreArray(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Pages, KeeperRulesTable,
    testing::Values(
        Case{"EndWithoutRestartReloadsAfterTheGrace",
             {At(0, kStartCalled), At(100, kStarted), At(5000, kResult), At(9000, kEnded),
              Look(20000)},
             {"12000 reload end"}},
        Case{"PageThatRestartsWithinTheGraceIsLeftAlone",
             {At(0, kStartCalled), At(9000, kEnded), At(11900, kStartCalled), Look(14000)},
             {}},
        Case{"DeliberateStopIsLeftAlone",
             {At(0, kStartCalled), At(1000, kStop), At(1200, kEnded), Look(60000)},
             {}},
        Case{"AbortIsLeftAloneAndNotReported",
             {At(0, kStartCalled), At(1000, kStop), At(1100, Error("aborted")), At(1200, kEnded),
              Look(60000)},
             {}},
        Case{"StopThenStartWatchesAgain",
             {At(0, kStartCalled), At(1000, kStop), At(1200, kEnded), At(2000, kStartCalled),
              At(3000, kEnded), Look(7000)},
             {"6000 reload end"}},
        Case{"MicrophoneMissingIsReportedNeverReloaded",
             {At(0, kStartCalled), At(10, Error("audio-capture")), At(20, kEnded), Look(600000)},
             {"10 report audio-capture", "3010 stopped no-microphone"}},
        Case{"RefusedMicrophoneWithoutStartIsReportedNeverReloaded",
             {At(0, kStartCalled), At(5, Error("not-allowed")), At(6, kEnded), Look(600000)},
             {"5 report not-allowed", "3005 stopped microphone-refused"}},
        Case{"ServiceNotAllowedIsReportedNeverReloaded",
             {At(0, kStartCalled), At(5, Error("service-not-allowed")), At(6, kEnded),
              Look(600000)},
             {"5 report service-not-allowed", "3005 stopped microphone-refused"}},
        // Each reload after a network error waits the grace and a back-off that doubles.
        Case{"NetworkErrorsBackOff",
             {At(0, kStartCalled), At(500, Error("network")), At(600, kEnded),
              At(4700, kStartCalled), At(5000, Error("network")), At(5100, kEnded),
              At(10200, kStartCalled), At(10300, Error("network")), At(10400, kEnded),
              Look(30000)},
             {"4600 reload network", "10100 reload network", "17400 reload network"}},
        Case{"NetworkErrorThenPageRestartsByItselfIsLeftAlone",
             {At(0, kStartCalled), At(500, Error("network")), At(600, kEnded),
              At(700, kStartCalled), Look(30000)},
             {}},
        Case{"CrashReloadsAtOnce",
             {At(0, kStartCalled), At(2000, Event(PageEventKind::Crashed))},
             {"2000 reload crash"}},
        // A hung page's renderer is ended at once; its crash then reloads the page, for the hang.
        Case{"HangEndsTheRendererAndItsCrashReloads",
             {At(0, kStartCalled), At(2000, Event(PageEventKind::Hung)),
              At(2100, Event(PageEventKind::Crashed)), At(9000, Event(PageEventKind::Crashed))},
             {"2000 end-renderer hang", "2100 reload hang", "9000 reload crash"}},
        Case{"QuietRecognizerIsReloadedAfterTenMinutes",
             {At(0, kStartCalled), At(60000, kResult), Look(700000)},
             {"660000 reload quiet"}},
        Case{"NoRecognizerNoQuietReload",
             {At(0, kLoaded), Look(3600000)},
             {}},
        Case{"EndWithoutAStartSeenIsLeftAlone",
             {At(0, kEnded), Look(60000)},
             {}},
        Case{"NewDocumentForgetsAPendingReload",
             {At(0, kStartCalled), At(1000, kEnded), At(1500, kLoaded), Look(10000)},
             {}}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Every error code a page's recognizer can report, and whether a reload can mend it: after the
// error and the end, a mendable error is reloaded after the grace and the first back-off.
struct ErrorCase {
  const char* code;
  bool reloadMendsIt;
};

class KeeperRulesErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(KeeperRulesErrors, AreReloadedOnlyWhenAReloadCanMendThem) {
  const std::string code = GetParam().code;
  // Only an error a reload cannot mend is reported: it is told once the page has had the grace
  // to mend it by itself.
  const std::vector<std::string> expected =
      GetParam().reloadMendsIt
          ? std::vector<std::string>{"4600 reload " + code}
          : std::vector<std::string>{"500 report " + code,
                                     "3500 stopped " + std::string(StopCauseName(StopCauseOfError(code)))};
  EXPECT_THAT(Play({At(0, kStartCalled), At(500, Error(code)), At(600, kEnded), Look(600000)}),
              testing::ElementsAreArray(expected));
  EXPECT_EQ(ErrorNeedsThePerson(code), !GetParam().reloadMendsIt);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, KeeperRulesErrors,
    testing::Values(ErrorCase{"no-speech", true}, ErrorCase{"aborted", true},
                    ErrorCase{"network", true}, ErrorCase{"audio-capture", false},
                    ErrorCase{"not-allowed", false}, ErrorCase{"service-not-allowed", false},
                    ErrorCase{"bad-grammar", false}, ErrorCase{"language-not-supported", false},
                    // A code this version of RVX does not know yet is tried again like a network error.
                    ErrorCase{"some-new-error", true}),
    [](const testing::TestParamInfo<ErrorCase>& info) {
      std::string name;
      for (const char* c = info.param.code; *c; ++c)
        if (*c != '-') name += *c;
      return name;
    });

TEST(KeeperRules, BackOffDoublesUpToAMinuteAndResetsAfterAMinuteOfResults) {
  KeeperRules rules;
  KeeperClock::time_point now{};
  std::vector<long> waits;
  for (int i = 0; i < 9; ++i) {
    rules.OnEvent(kStartCalled, now);
    rules.OnEvent(Error("network"), now);
    waits.push_back(std::chrono::duration_cast<seconds>(rules.CurrentBackOff()).count());
    rules.OnEvent(kEnded, now);
    now = *rules.NextDeadline();
    ASSERT_TRUE(rules.OnTime(now));
  }
  EXPECT_THAT(waits, testing::ElementsAre(1, 2, 4, 8, 16, 32, 60, 60, 60));

  // Results for less than a minute keep the back-off; a full minute of them resets it.
  rules.OnEvent(kStartCalled, now);
  rules.OnEvent(kResult, now);
  rules.OnEvent(kResult, now + seconds(59));
  rules.OnEvent(Error("network"), now + seconds(59));
  EXPECT_EQ(rules.CurrentBackOff(), seconds(60));
  rules.OnEvent(kStartCalled, now + seconds(60));
  rules.OnEvent(kResult, now + seconds(60));
  rules.OnEvent(kResult, now + seconds(120));
  rules.OnEvent(Error("network"), now + seconds(121));
  EXPECT_EQ(rules.CurrentBackOff(), seconds(1));
}

// The notices: each cause of a stop for good is told once per stop, and results after it
// once as "running again". Short back-offs (1, 2, 4 s at most) keep the steps readable.
KeeperTimings ShortBackOff() {
  KeeperTimings timings;
  timings.largestBackOff = milliseconds(4000);
  return timings;
}

// One failing round of a page that starts, fails with the error, ends and is reloaded.
std::vector<Step> FailingRounds(const char* error, int rounds) {
  std::vector<Step> steps;
  // Reloads fall 3 s (the grace) after the end plus 1, 2, 4, 4 ... s; each round starts after one.
  int at = 0;
  const int waits[] = {1000, 2000, 4000, 4000, 4000, 4000};
  for (int i = 0; i < rounds; ++i) {
    steps.push_back(At(at, kStartCalled));
    steps.push_back(At(at + 100, Error(error)));
    steps.push_back(At(at + 200, kEnded));
    at += 200 + 3000 + waits[i] + 100;
  }
  steps.push_back(Look(at));
  return steps;
}

class KeeperNoticeTable : public testing::TestWithParam<Case> {};

TEST_P(KeeperNoticeTable, TellsEachStopOnce) {
  std::vector<std::string> notices;
  for (const std::string& action : Play(GetParam().steps, ShortBackOff()))
    if (action.find(" stopped ") != std::string::npos ||
        action.find(" running-again ") != std::string::npos)
      notices.push_back(action);
  EXPECT_THAT(notices, testing::ElementsAreArray(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Notices, KeeperNoticeTable,
    testing::Values(
        // Told after the grace, however often the page tries again meanwhile and after.
        Case{"RefusedMicrophoneOnceAfterTheGrace",
             {At(0, kStartCalled), At(100, Error("not-allowed")), At(200, kEnded),
              At(1000, kStartCalled), At(1100, Error("not-allowed")), At(1200, kEnded),
              At(5000, kStartCalled), At(5100, Error("not-allowed")), At(5200, kEnded),
              Look(600000)},
             {"3100 stopped microphone-refused"}},
        Case{"LanguageRefusedOnce",
             {At(0, kStartCalled), At(100, Error("language-not-supported")), At(200, kEnded),
              Look(600000)},
             {"3100 stopped speech-refused"}},
        // Nothing in the first grace: results within it mend the stop before anyone is told.
        Case{"NothingWhenResultsComeWithinTheGrace",
             {At(0, kStartCalled), At(100, Error("audio-capture")), At(200, kEnded),
              At(2000, kStartCalled), At(2500, kResult), Look(600000)},
             {}},
        Case{"NothingForAPageThatStoppedItself",
             {At(0, kStartCalled), At(100, Error("not-allowed")), At(200, kStop),
              At(300, kEnded), Look(600000)},
             {}},
        Case{"NothingForAStopBeforeTheError",
             {At(0, kStartCalled), At(100, kStop), At(150, Error("not-allowed")),
              At(200, kEnded), Look(600000)},
             {}},
        // Reloads after 1, 2, 4 (the largest) s; the error after the reload that waited the
        // largest wait is the one that decides; later rounds tell nothing more.
        Case{"MendableErrorOnceTheBackOffHasRunOut", FailingRounds("network", 6),
             {"17000 stopped no-speech-service"}},
        Case{"MendableErrorWithinTheBackOffTellsNothing", FailingRounds("network", 3), {}},
        Case{"RunningAgainOnceAfterTheStop",
             [] {
               std::vector<Step> steps = FailingRounds("network", 4);
               steps.back() = At(27000, kStartCalled);
               steps.push_back(At(27500, kResult));
               steps.push_back(At(28000, kResult));
               return steps;
             }(),
             {"17000 stopped no-speech-service", "27500 running-again no-speech-service"}},
        Case{"PageNotLoadedOnceAtOnce",
             {At(0, Event(PageEventKind::LoadFailed)), At(5000, Event(PageEventKind::LoadFailed)),
              Look(600000)},
             {"0 stopped page-not-loaded"}},
        Case{"PageNotLoadedThenLoadedAndRunning",
             {At(0, Event(PageEventKind::LoadFailed)), At(5000, kLoaded),
              At(5100, kStartCalled), At(6000, kResult)},
             {"0 stopped page-not-loaded", "6000 running-again page-not-loaded"}},
        Case{"ThirdCrashWithinFiveMinutes",
             {At(0, kStartCalled), At(1000, Event(PageEventKind::Crashed)),
              At(100000, Event(PageEventKind::Crashed)), At(200000, Event(PageEventKind::Crashed)),
              At(250000, Event(PageEventKind::Crashed))},
             {"200000 stopped renderer-crashes"}},
        Case{"CrashesFurtherApartTellNothing",
             {At(0, kStartCalled), At(1000, Event(PageEventKind::Crashed)),
              At(200000, Event(PageEventKind::Crashed)), At(400000, Event(PageEventKind::Crashed)),
              At(600000, Event(PageEventKind::Crashed))},
             {}},
        // A later cause of the same stop is told too: its notice replaces the earlier one.
        Case{"ALaterCauseIsToldToo",
             {At(0, Event(PageEventKind::LoadFailed)), At(1000, kLoaded), At(1100, kStartCalled),
              At(1200, Error("audio-capture")), At(1300, kEnded), Look(600000)},
             {"0 stopped page-not-loaded", "4200 stopped no-microphone"}},
        Case{"ResultsWithoutAStopTellNothing",
             {At(0, kStartCalled), At(1000, kResult), At(2000, kResult), Look(10000)},
             {}}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A caption window that shows another address, or a page that did not load, is brought back to
// the caption page after a wait that doubles from the first back-off with each bring-back since
// the last result. Leaving is told when it comes the third time; a failed load at once.
PageEvent Left(std::string address = "https://login.test/") {
  return Event(PageEventKind::Left, std::move(address));
}
PageEvent NotLoaded(std::string reason) { return Event(PageEventKind::LoadFailed, std::move(reason)); }

class KeeperBringBackTable : public testing::TestWithParam<Case> {};

TEST_P(KeeperBringBackTable, BringsTheWindowBackToTheCaptionPage) {
  EXPECT_THAT(Play(GetParam().steps), testing::ElementsAreArray(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Windows, KeeperBringBackTable,
    testing::Values(
        Case{"LeftIsBroughtBackAfterTheFirstBackOff",
             {At(0, kStartCalled), At(1000, Left()), Look(60000)},
             {"2000 bring-back left-caption-page"}},
        // A window that goes elsewhere however often it is brought back is not hammered, and is
        // told once, with the third leave; it is still brought back after that.
        Case{"KeepsLeavingWaitsLongerAndIsTold",
             {At(0, Left()), At(1100, kLoaded), At(1200, Left()), At(3300, kLoaded),
              At(3400, Left()), At(7500, kLoaded), At(7600, Left()), Look(60000)},
             {"1000 bring-back left-caption-page", "3200 bring-back left-caption-page",
              "3400 stopped page-left", "7400 bring-back left-caption-page",
              "15600 bring-back left-caption-page"}},
        // A sign-in's redirects are one leave, and do not put the bring-back off.
        Case{"TheHopsOfOneLeaveCountOnce",
             {At(0, Left()), At(300, Left("https://login.test/sso")),
              At(900, Left("https://id.test/")), Look(60000)},
             {"1000 bring-back left-caption-page"}},
        Case{"APageBackByItselfIsNotBroughtBack",
             {At(0, kStartCalled), At(100, Left()), At(600, kLoaded), Look(60000)},
             {}},
        // What the caption page had pending does not happen to the other address.
        Case{"LeavingForgetsAPendingReload",
             {At(0, kStartCalled), At(100, Error("network")), At(200, kEnded), At(300, Left()),
              Look(60000)},
             {"1300 bring-back left-caption-page"}},
        Case{"ResultsAtTheCaptionPageStartTheWaitsOver",
             {At(0, Left()), At(1100, kLoaded), At(1200, Left()), At(3300, kLoaded),
              At(3400, kStartCalled), At(4000, kResult), At(5000, Left()), At(6100, kLoaded),
              At(6200, Left()), Look(60000)},
             {"1000 bring-back left-caption-page", "3200 bring-back left-caption-page",
              "6000 bring-back left-caption-page", "8200 bring-back left-caption-page"}},
        // The browser's error page or the server's: told at once, and loaded again with the
        // back-off; the browser's own retry of its error page does not put it off.
        Case{"NotLoadedIsToldAtOnceAndTriedAgain",
             {At(0, NotLoaded("ERR_NAME_NOT_RESOLVED")), At(500, NotLoaded("ERR_NAME_NOT_RESOLVED")),
              At(1050, NotLoaded("ERR_NAME_NOT_RESOLVED")), At(3100, NotLoaded("HTTP 404")),
              At(7200, kLoaded), At(7300, kStartCalled), At(8000, kResult), Look(60000)},
             {"0 stopped page-not-loaded", "1000 bring-back ERR_NAME_NOT_RESOLVED",
              "3050 bring-back ERR_NAME_NOT_RESOLVED", "7100 bring-back HTTP 404",
              "8000 running-again page-not-loaded"}}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(KeeperRules, BringBackWaitsDoubleUpToTheLargestBackOff) {
  KeeperRules rules;
  KeeperClock::time_point now{};
  std::vector<long> waits;
  for (int i = 0; i < 9; ++i) {
    waits.push_back(std::chrono::duration_cast<seconds>(rules.CurrentBringBackWait()).count());
    rules.OnEvent(NotLoaded("ERR_CONNECTION_REFUSED"), now);
    now = *rules.NextDeadline();
    ASSERT_EQ(rules.OnTime(now)->kind, KeeperAction::Kind::BringBack);
  }
  EXPECT_THAT(waits, testing::ElementsAre(1, 2, 4, 8, 16, 32, 60, 60, 60));
  EXPECT_EQ(rules.NextDeadline(), std::nullopt);
}

TEST(KeeperRules, BrowserEndIsToldOnlyForACrash) {
  EXPECT_EQ(NoticeOfBrowserEnd(BrowserEnd::Crashed),
            (KeeperNotice{KeeperNotice::Kind::Stopped, StopCause::BrowserCrashed}));
  EXPECT_EQ(NoticeOfBrowserEnd(BrowserEnd::Closed), std::nullopt);
}

TEST(KeeperRules, QuietLimitZeroTurnsTheQuietReloadOff) {
  KeeperTimings timings;
  timings.quietLimit = milliseconds::zero();
  EXPECT_THAT(Play({At(0, kStartCalled), Look(36000000)}, timings), testing::IsEmpty());
}

}  // namespace
}  // namespace rvx
