#include "keeper/watch/rules.h"

#include <algorithm>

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
      const bool stopped = action.notice.kind == CaptionsNotice::Kind::Stopped;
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
    const bool replace = action.kind == KeeperAction::Kind::ReplaceWindow;
    actions.push_back(std::to_string(at) + (reload ? " reload " : replace ? " replace-window " : " end-renderer ") +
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
const PageEvent kLost = Event(PageEventKind::ReportsLost);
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
        // The browser refuses to end the renderer of a page that hangs while a reload is pending:
        // the page's window is replaced once the renderer has had 5 seconds to end. The new
        // window's page starts over as a reloaded one: its crash is a crash, not the hang.
        Case{"HangWhileAReloadIsPendingReplacesTheWindowWhenTheRendererDoesNotEnd",
             {At(0, kStartCalled), At(500, Error("network")), At(600, kEnded), At(4700, kStartCalled),
              At(5000, Error("network")), At(5100, kEnded), At(30000, Event(PageEventKind::Hung)),
              Look(34999), Look(35000), At(36000, kStartCalled), At(40000, Event(PageEventKind::Crashed)),
              Look(120000)},
             {"4600 reload network", "10100 reload network", "30000 end-renderer hang",
              "35000 replace-window hang", "40000 reload crash"}},
        // A hung page that moves again before the wait is over keeps its window: a new document
        // came, or its recognizer reports.
        Case{"HungPageWhoseNewDocumentComesKeepsItsWindow",
             {At(0, kStartCalled), At(2000, Event(PageEventKind::Hung)), At(6000, kLoaded), Look(60000)},
             {"2000 end-renderer hang"}},
        Case{"HungPageThatReportsAgainKeepsItsWindow",
             {At(0, kStartCalled), At(2000, Event(PageEventKind::Hung)), At(3000, kResult), Look(60000)},
             {"2000 end-renderer hang"}},
        Case{"QuietRecognizerIsReloadedAfterTenMinutes",
             {At(0, kStartCalled), At(60000, kResult), Look(700000)},
             {"660000 reload quiet"}},
        Case{"NoRecognizerNoQuietReload",
             {At(0, kLoaded), Look(3600000)},
             {}},
        Case{"EndWithoutAStartSeenIsLeftAlone",
             {At(0, kEnded), Look(60000)},
             {}},
        // Reports lost in a flood may have held the end: a lost end costs the grace at most.
        Case{"LostReportsAreTakenAsAnEnd",
             {At(0, kStartCalled), At(1000, kResult), At(5000, kLost), Look(20000)},
             {"8000 reload end"}},
        Case{"LostReportsAfterAnErrorAreTakenAsItsEnd",
             {At(0, kStartCalled), At(1000, Error("network")), At(1100, kLost), At(1200, kEnded),
              Look(20000)},
             {"5100 reload network"}},
        Case{"AResultAfterTheLossShowsTheRecognizerRuns",
             {At(0, kStartCalled), At(5000, kLost), At(6000, kResult), Look(20000)},
             {}},
        Case{"AStartAfterTheLossShowsTheRecognizerRuns",
             {At(0, kStartCalled), At(5000, kLost), At(5500, kStarted), At(9000, kEnded), Look(20000)},
             {"12000 reload end"}},
        Case{"LostReportsAfterAnEndKeepItsReload",
             {At(0, kStartCalled), At(1000, kEnded), At(2000, kLost), At(2500, kResult), Look(20000)},
             {"4000 reload end"}},
        Case{"LostReportsOfAPageThatStoppedItselfTellNothing",
             {At(0, kStartCalled), At(1000, kStop), At(1200, kEnded), At(5000, kLost), Look(20000)},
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
  bool silence = false;  // no step of the back-off: reloaded after the grace alone
};

class KeeperRulesErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(KeeperRulesErrors, AreReloadedOnlyWhenAReloadCanMendThem) {
  const std::string code = GetParam().code;
  // Only an error a reload cannot mend is reported: it is told once the page has had the grace
  // to mend it by itself.
  const std::vector<std::string> expected =
      GetParam().reloadMendsIt
          ? std::vector<std::string>{(GetParam().silence ? "3600 reload " : "4600 reload ") + code}
          : std::vector<std::string>{"500 report " + code,
                                     "3500 stopped " + std::string(StopCauseName(StopCauseOfError(code)))};
  EXPECT_THAT(Play({At(0, kStartCalled), At(500, Error(code)), At(600, kEnded), Look(600000)}),
              testing::ElementsAreArray(expected));
  EXPECT_EQ(ErrorNeedsThePerson(code), !GetParam().reloadMendsIt);
  EXPECT_EQ(ErrorIsSilence(code), GetParam().silence);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, KeeperRulesErrors,
    testing::Values(ErrorCase{"no-speech", true, true}, ErrorCase{"aborted", true},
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

// The one table of the errors a reload cannot mend: each code stops the captions for the cause
// whose notice tells the person what to do about that code, in both languages, and no code is
// in it that this list does not name.
TEST(KeeperRules, EachErrorForThePersonStopsForACauseWhoseNoticeSaysWhatToDo) {
  const struct {
    std::string_view code;
    StopCause cause;
    std::string_view japanese;  // what the Japanese sentence asks for
    std::string_view english;
  } expected[] = {
      {"not-allowed", StopCause::MicrophoneRefused, "マイクを許可", "allow the microphone"},
      {"service-not-allowed", StopCause::MicrophoneRefused, "マイクを許可", "allow the microphone"},
      {"audio-capture", StopCause::NoMicrophone, "マイクを接続", "plug in the microphone"},
      {"language-not-supported", StopCause::SpeechRefused, "別の言語", "another language"},
      {"bad-grammar", StopCause::SpeechRefused, "別の言語", "another language"},
  };
  ASSERT_EQ(ErrorsForThePerson().size(), std::size(expected));
  for (const ErrorForThePerson& row : ErrorsForThePerson()) {
    SCOPED_TRACE(row.code);
    const auto c = std::find_if(std::begin(expected), std::end(expected),
                                [&](const auto& e) { return e.code == row.code; });
    ASSERT_NE(c, std::end(expected));
    EXPECT_EQ(row.cause, c->cause);
    EXPECT_TRUE(ErrorNeedsThePerson(std::string(row.code)));
    EXPECT_EQ(StopCauseOfError(row.code), c->cause);
    const CaptionsNotice notice{CaptionsNotice::Kind::Stopped, row.cause};
    EXPECT_NE(NoticeText(notice, UiLanguage::Japanese).find(c->japanese), std::string_view::npos);
    EXPECT_NE(NoticeText(notice, UiLanguage::English).find(c->english), std::string_view::npos);
  }
}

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

// The back-off comes down after a minute of results however often the page restarts its own
// recognition meanwhile. Timings as short as a test run allows: grace 0.5 s, steps 1, 2, 4, 8 s.
KeeperTimings QuickBackOff() {
  KeeperTimings timings;
  timings.restartGrace = milliseconds(500);
  timings.firstBackOff = milliseconds(1000);
  timings.largestBackOff = milliseconds(8000);
  return timings;
}

// Three "network" failures in a row, each reloaded: after them the back-off stands at 8 s.
// Reloads at 1.7, 4.5 and 9.3 s.
std::vector<Step> ThreeNetworkFailures() {
  return {At(0, kStartCalled),    At(100, Error("network")),  At(200, kEnded),
          At(1800, kStartCalled), At(1900, Error("network")), At(2000, kEnded),
          At(4600, kStartCalled), At(4700, Error("network")), At(4800, kEnded),
          At(9400, kStartCalled)};
}

// A result a second from `from` to `to` (both included).
void Results(std::vector<Step>& steps, int from, int to) {
  for (int at = from; at <= to; at += 1000) steps.push_back(At(at, kResult));
}

// Then the page's recognition runs in three recognitions, each ended by the service and started
// again by the page within the grace (a plain end, then an error the page gets over itself),
// with results from 10 s to `lastResult` s; then it fails with "network" 0.5 s after that.
std::vector<Step> ResultsInThreeRecognitions(int lastResult, std::vector<Step> after = {}) {
  std::vector<Step> steps = ThreeNetworkFailures();
  Results(steps, 10000, 34000);
  steps.insert(steps.end(), {At(34500, kEnded), At(34800, kStartCalled)});
  // A long pause in speech: no result from 45 to 58 s.
  Results(steps, 35000, 45000);
  steps.insert(steps.end(), {At(58500, Error("network")), At(58600, kEnded), At(58900, kStartCalled)});
  Results(steps, 59000, lastResult);
  const int fails = lastResult + 500;
  steps.insert(steps.end(), {At(fails, Error("network")), At(fails + 100, kEnded)});
  steps.insert(steps.end(), after.begin(), after.end());
  steps.push_back(Look(fails + 100 + 60000));
  return steps;
}

TEST(KeeperRules, AMinuteOfResultsAcrossThePagesOwnRestartsSetsTheBackOffBack) {
  const KeeperTimings timings = QuickBackOff();
  const std::vector<std::string> failures = {"1700 reload network", "4500 reload network",
                                             "9300 reload network"};
  auto then = [&](std::vector<std::string> more) {
    more.insert(more.begin(), failures.begin(), failures.end());
    return more;
  };
  // 72 s of results (10 to 82 s): the "network" end at 82.6 s is reloaded 1.5 s later (the
  // grace and the first step), not 8.5 s. The page, back, fails once more before any result (at
  // 92 s, after the reload at the largest step would have come too): no "stopped" after a single
  // try, and the next step is 2 s.
  EXPECT_THAT(Play(ResultsInThreeRecognitions(
                       82000, {At(92000, kStartCalled), At(92100, Error("network")), At(92200, kEnded)}),
                   timings),
              testing::ElementsAreArray(then({"84100 reload network", "94700 reload network"})));
  // Results spanning 59 s keep the back-off at its largest step.
  EXPECT_THAT(Play(ResultsInThreeRecognitions(69000), timings),
              testing::ElementsAreArray(then({"78100 reload network"})));

  // A reload for an error within the minute starts the count over: 40 s of results, a reload,
  // 40 s more, and the back-off has not come down.
  std::vector<Step> reloaded = ThreeNetworkFailures();
  Results(reloaded, 10000, 50000);
  reloaded.insert(reloaded.end(), {At(50500, Error("network")), At(50600, kEnded)});
  // Reloaded at 50.6 + 0.5 + 8 s = 59.1 s.
  reloaded.push_back(At(59200, kStartCalled));
  Results(reloaded, 60000, 100000);
  reloaded.insert(reloaded.end(), {At(100500, Error("network")), At(100600, kEnded), Look(200000)});
  EXPECT_THAT(Play(reloaded, timings),
              testing::ElementsAreArray(then({"59100 reload network", "109100 reload network"})));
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

// "no-speech" is silence: the recognizer heard nothing for some seconds, as in a streamer's quiet
// minute, and tells nothing of the speech service. A page that does not start again after it is
// reloaded after the grace alone, however often; it is no step of the back-off and does not set
// it back, and it neither decides nor puts off the notice that the service keeps failing.
TEST(KeeperRules, SilenceIsNoFailingService) {
  std::vector<Step> silent;
  std::vector<std::string> reloads;
  for (int round = 0, at = 0; round < 8; ++round, at += 3300) {
    silent.insert(silent.end(), {At(at, kStartCalled), At(at + 100, Error("no-speech")), At(at + 200, kEnded)});
    reloads.push_back(std::to_string(at + 3200) + " reload no-speech");
  }
  silent.push_back(Look(600000));
  EXPECT_THAT(Play(silent, ShortBackOff()), testing::ElementsAreArray(reloads));

  // Failing rounds with silent ones between: the steps are 1, 2, 4 (the largest) s as without
  // them, and the page after the largest wait tells the stop with its first "network".
  const auto round = [](int at, const char* error) {
    return std::vector<Step>{At(at, kStartCalled), At(at + 100, Error(error)), At(at + 200, kEnded)};
  };
  std::vector<Step> mixed;
  for (const auto& [at, error] : std::vector<std::pair<int, const char*>>{
           {0, "network"}, {4300, "no-speech"}, {7600, "network"}, {12900, "network"},
           {20200, "no-speech"}, {23500, "network"}}) {
    const std::vector<Step> steps = round(at, error);
    mixed.insert(mixed.end(), steps.begin(), steps.end());
  }
  mixed.push_back(Look(31000));
  EXPECT_THAT(Play(mixed, ShortBackOff()),
              testing::ElementsAre("4200 reload network", "7500 reload no-speech",
                                   "12800 reload network", "20100 reload network",
                                   "23400 reload no-speech", "23600 stopped no-speech-service",
                                   "30700 reload network"));
}

class CaptionsNoticeTable : public testing::TestWithParam<Case> {};

TEST_P(CaptionsNoticeTable, TellsEachStopOnce) {
  std::vector<std::string> notices;
  for (const std::string& action : Play(GetParam().steps, ShortBackOff()))
    if (action.find(" stopped ") != std::string::npos ||
        action.find(" running-again ") != std::string::npos)
      notices.push_back(action);
  EXPECT_THAT(notices, testing::ElementsAreArray(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Notices, CaptionsNoticeTable,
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
            (CaptionsNotice{CaptionsNotice::Kind::Stopped, StopCause::BrowserCrashed}));
  EXPECT_EQ(NoticeOfBrowserEnd(BrowserEnd::Closed), std::nullopt);
}

TEST(KeeperRules, QuietLimitZeroTurnsTheQuietReloadOff) {
  KeeperTimings timings;
  timings.quietLimit = milliseconds::zero();
  EXPECT_THAT(Play({At(0, kStartCalled), Look(36000000)}, timings), testing::IsEmpty());
}

// A hidden caption page is not drawn, so the stream shows a still picture while recognition runs
// on: told once it has stayed hidden for 2 seconds, withdrawn ("running again") when it shows,
// never answered with a reload, and no bar to the quiet limit.
TEST(KeeperRules, AHiddenPageIsToldAfterTwoSecondsAndNeverReloaded) {
  const PageEvent hidden = Event(PageEventKind::Hidden);
  const PageEvent visible = Event(PageEventKind::Visible);
  const Case cases[] = {
      {"told once at 2 s; results do not withdraw it, showing does",
       {At(0, kStartCalled), At(0, kStarted), At(1000, hidden), Look(2999), Look(3000), At(5000, kResult),
        Look(20000), At(21000, visible), At(22000, kResult)},
       {"3000 stopped window-minimised", "21000 running-again window-minimised"}},
      {"shown within 2 s: nothing", {At(0, kStartCalled), At(1000, hidden), At(2999, visible), Look(20000)}, {}},
      {"hidden again after showing: told again",
       {At(0, hidden), At(3000, visible), At(4000, hidden), Look(10000)},
       {"2000 stopped window-minimised", "3000 running-again window-minimised", "6000 stopped window-minimised"}},
      {"a new document of the hidden page keeps the first hiding's time",
       {At(0, hidden), At(1500, kLoaded), At(1600, hidden), Look(5000)},
       {"2000 stopped window-minimised"}},
      {"visibility is no recognition event: the quiet limit counts through it",
       {At(0, kStartCalled), At(0, kStarted), At(60000, hidden), At(120000, visible), At(180000, hidden),
        Look(600000)},
       {"62000 stopped window-minimised", "120000 running-again window-minimised",
        "182000 stopped window-minimised", "600000 reload quiet"}},
      {"another stop that stands is not told over",
       {At(0, kStartCalled), At(0, Error("not-allowed")), At(0, kEnded), At(4000, hidden), Look(10000),
        At(11000, visible)},
       {"0 report not-allowed", "3000 stopped microphone-refused"}},
      {"a stop that comes while hidden replaces the hidden notice, and showing mends nothing",
       {At(0, kStartCalled), At(0, hidden), Look(2000), At(3000, Error("audio-capture")), At(3000, kEnded),
        Look(7000), At(8000, visible)},
       {"2000 stopped window-minimised", "3000 report audio-capture", "6000 stopped no-microphone"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THAT(Play(c.steps), testing::ElementsAreArray(c.expected));
  }
  // Without the switches that keep a covered window drawing, the window may just be covered.
  KeeperTimings throttled;
  throttled.coveredWindowDraws = false;
  EXPECT_THAT(Play({At(0, hidden), Look(5000), At(6000, visible)}, throttled),
              testing::ElementsAre("2000 stopped window-hidden", "6000 running-again window-hidden"));
}

}  // namespace
}  // namespace rvx
