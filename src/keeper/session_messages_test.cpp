// The keeper's session in this process: protocol messages and a clock in, the commands it sends
// and the notes it makes out; no pipe and no browser.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <future>
#include <set>

#include <nlohmann/json.hpp>

#include "keeper/devtools/inbox.h"
#include "keeper/devtools/pipe.h"
#include "keeper/session.h"
#include "keeper/watch/page_observer.h"
#include "keeper/report/status.h"
#include "testing/watch_note_name.h"

namespace rvx {
namespace {

using nlohmann::json;
using std::chrono::milliseconds;
using ::testing::ElementsAre;

constexpr const char* kCaptionPage = "https://captions.test/page?line=ja";

class Browser {
 public:
  explicit Browser(KeeperTimings timings = {})
      : session_(
            timings, kCaptionPage, [this](const std::string& text) { sent_.push_back(json::parse(text)); },
            [this](const WatchNote& note) {
              notes_.push_back(rvx::testing::WatchNoteName(note));
              ApplyKeeperNote(status_, note, "14:00");
            },
            [this] {
              ++handOversAsked_;
              return handedOver_;
            },
            RecognisedTextSink{
                .text =
                    [this](const std::string& target, const transcript::TextReport& report,
                           KeeperClock::time_point) {
                      std::string line = target;
                      for (const transcript::ReportedResult& result : report.results)
                        line += " " + std::to_string(result.index) + (result.isFinal ? "=" : "~") +
                                result.transcript;
                      text_.push_back(line);
                    },
                .lost = [this](const std::string& target, std::size_t count,
                               KeeperClock::time_point) {
                  text_.push_back(target + " lost " + std::to_string(count));
                },
                .ended = [this](const std::string& target, RecognisedTextSink::End end,
                                KeeperClock::time_point) {
                  static constexpr const char* kNames[] = {"recognizer-ended", "reloaded", "crashed",
                                                           "left", "closed"};
                  text_.push_back(target + " ended " + kNames[static_cast<int>(end)]);
                }}) {
    session_.Begin();
  }

  // Answers the newest command of that method that has no answer yet.
  void Answer(const std::string& method, json result) {
    for (auto command = sent_.rbegin(); command != sent_.rend(); ++command)
      if ((*command)["method"] == method && !answered_.count((*command)["id"].get<int>())) {
        answered_.insert((*command)["id"].get<int>());
        json reply = {{"id", (*command)["id"]}, {"result", std::move(result)}};
        if (command->contains("sessionId")) reply["sessionId"] = (*command)["sessionId"];
        session_.OnMessage(reply.dump(), now_);
        return;
      }
    ADD_FAILURE() << "no " << method << " to answer";
  }

  void Event(const std::string& method, json params, const std::string& sessionId = "") {
    json message = {{"method", method}, {"params", std::move(params)}};
    if (!sessionId.empty()) message["sessionId"] = sessionId;
    session_.OnMessage(message.dump(), now_);
  }

  // The observer in the page's main world reports the payload.
  void Report(const std::string& target, const std::string& payload) {
    Event("Runtime.bindingCalled", {{"name", "rvxKeeperReport"}, {"payload", payload}}, "session-" + target);
  }

  // The browser has these pages; each caption page RVX attaches to is set up the way the browser
  // answers, its session named "session-<target>".
  void HasPages(const std::vector<std::pair<std::string, std::string>>& targetsAndUrls) {
    json infos = json::array();
    for (const auto& [target, url] : targetsAndUrls)
      infos.push_back({{"targetId", target}, {"type", "page"}, {"url", url}});
    Answer("Target.getTargets", {{"targetInfos", infos}});
    AnswerAttaches();
  }

  void AnswerAttaches() {
    for (std::size_t i = 0; i < sent_.size(); ++i) {
      const json command = sent_[i];
      if (command["method"] != "Target.attachToTarget" || answered_.count(command["id"].get<int>()))
        continue;
      answered_.insert(command["id"].get<int>());
      const std::string target = command["params"]["targetId"];
      session_.OnMessage(json{{"id", command["id"]}, {"result", {{"sessionId", "session-" + target}}}}.dump(),
                         now_);
      Answer("Runtime.addBinding", json::object());
    }
  }

  // The bytes come over the pipe at once, into an inbox with these bounds, and all it delivers
  // goes to the session as the keeper hands it over: the messages, then the sessions whose
  // reports were lost.
  void Pipe(const std::string& bytes, DevToolsInboxLimits limits) {
    bool read = false;
    std::promise<void> all;
    DevToolsInbox inbox(
        [&]() -> std::string {
          if (!std::exchange(read, true)) return bytes;
          all.set_value();
          return "";
        },
        limits);
    // Nothing is taken before the inbox holds all the bytes brought.
    all.get_future().wait();
    for (bool ended = false; !ended;) {
      const DevToolsInbox::Delivery delivery = inbox.Wait(std::nullopt);
      for (const std::string& message : delivery.messages) session_.OnMessage(message, now_);
      for (const std::string& sessionId : delivery.reportsLost) session_.OnReportsLost(sessionId, now_);
      for (const auto& [sessionId, count] : delivery.textReportsDropped)
        session_.OnTextReportsLost(sessionId, count, now_);
      ended = delivery.ended;
    }
  }

  void Advance(milliseconds by) {
    const KeeperClock::time_point until = now_ + by;
    while (auto deadline = session_.NextDeadline()) {
      if (*deadline > until) break;
      now_ = *deadline;
      session_.OnTime(now_);
    }
    now_ = until;
    session_.OnTime(now_);
  }

  // The targets RVX attached to, in order.
  std::vector<std::string> Attached() const {
    std::vector<std::string> targets;
    for (const json& command : sent_)
      if (command["method"] == "Target.attachToTarget") targets.push_back(command["params"]["targetId"]);
    return targets;
  }

  // The commands sent since the last call, as "<method> <params>" for those that act on the page.
  std::vector<std::string> PageActions() {
    std::vector<std::string> actions;
    for (; seen_ < sent_.size(); ++seen_) {
      const json& command = sent_[seen_];
      const std::string method = command["method"];
      if (method == "Page.reload" || method == "Page.stopLoading" || method == "Page.crash" ||
          method == "Page.handleJavaScriptDialog" || method == "Page.navigate")
        actions.push_back(method + " " + command["params"].dump());
    }
    return actions;
  }

  // The commands sent since the last call that replace a window, as "<method> <params>".
  std::vector<std::string> WindowActions() {
    std::vector<std::string> actions;
    for (; windowSeen_ < sent_.size(); ++windowSeen_) {
      const json& command = sent_[windowSeen_];
      const std::string method = command["method"];
      if (method == "Browser.getWindowForTarget" || method == "Target.createTarget" ||
          method == "Target.closeTarget")
        actions.push_back(method + " " + command["params"].dump());
    }
    return actions;
  }

  // The sessions of the pages RVX reloaded, in order.
  std::vector<std::string> Reloaded() const {
    std::vector<std::string> sessions;
    for (const json& command : sent_)
      if (command["method"] == "Page.reload") sessions.push_back(command["sessionId"]);
    return sessions;
  }

  // The window's main frame (its id is the target's) committed a document.
  void Navigated(const std::string& target, const std::string& url,
                 const std::string& loaderId = "", const std::string& unreachableUrl = "") {
    json frame = {{"id", target}, {"loaderId", loaderId}, {"url", url}};
    if (!unreachableUrl.empty()) frame["unreachableUrl"] = unreachableUrl;
    Event("Page.frameNavigated", {{"frame", frame}, {"type", "Navigation"}}, "session-" + target);
  }
  // A new document's main world, as the browser announces it after the commit.
  void ContextCreated(const std::string& target, int id) {
    Event("Runtime.executionContextCreated",
          {{"context",
            {{"id", id},
             {"origin", "https://x.test"},
             {"auxData", {{"isDefault", true}, {"frameId", target}}}}}},
          "session-" + target);
  }
  // The main frame's document request `request`: sent, then answered or failed as `outcome` says.
  void DocumentRequest(const std::string& target, const std::string& request, const json& outcome,
                       const std::string& method) {
    Event("Network.requestWillBeSent",
          {{"requestId", request},
           {"loaderId", request},
           {"type", "Document"},
           {"frameId", target},
           {"request", {{"url", "x"}}}},
          "session-" + target);
    json params = outcome;
    params["requestId"] = request;
    params["type"] = "Document";
    Event(method, params, "session-" + target);
  }
  // Answers the question what the window showed when the watch began.
  void AnswerFirstDocument(const std::string& target, const std::string& address, int status) {
    for (const json& command : sent_)
      if (command["method"] == "Runtime.evaluate" && command["sessionId"] == "session-" + target &&
          command["params"]["expression"].get<std::string>().find("responseStatus") !=
              std::string::npos &&
          !answered_.count(command["id"].get<int>())) {
        answered_.insert(command["id"].get<int>());
        session_.OnMessage(
            json{{"id", command["id"]},
                 {"sessionId", "session-" + target},
                 {"result",
                  {{"result",
                    {{"type", "object"}, {"value", {{"address", address}, {"status", status}}}}}}}}
                .dump(),
            now_);
        return;
      }
    ADD_FAILURE() << "nothing asked what " << target << " shows";
  }
  // The commands of the method sent so far.
  std::vector<json> Sent(const std::string& method) const {
    std::vector<json> commands;
    for (const json& command : sent_)
      if (command["method"] == method) commands.push_back(command);
    return commands;
  }

  const std::vector<std::string>& notes() const { return notes_; }
  // What the text sink was handed, a line each: "<target> 4=final 5~interim", "<target> lost 3",
  // "<target> ended reloaded".
  const std::vector<std::string>& text() const { return text_; }
  std::size_t textReportsLost() const { return session_.textReportsLost(); }
  // The status file's state as the notes made it so far.
  KeeperStatus::State state() const { return status_.state; }
  // Whether a start asked for the next caption window to be kept, and how often it was asked.
  bool handedOver_ = true;
  int handOversAsked_ = 0;

 private:
  KeeperSession session_;
  KeeperClock::time_point now_{};
  std::vector<json> sent_;
  std::set<int> answered_;
  std::size_t seen_ = 0;
  std::size_t windowSeen_ = 0;
  std::vector<std::string> notes_;
  std::vector<std::string> text_;
  KeeperStatus status_;
};

TEST(KeeperSessionMessages, WatchesTheCaptionPagesAndNoOtherTab) {
  Browser browser;
  browser.HasPages({{"caption", "https://captions.test/page?line=en"},
                    {"tab", "https://mail.test/"},
                    {"other-path", "https://captions.test/other"},
                    {"blank", "about:blank"}});
  // A later start hands a caption window to the browser; its address may come only afterwards.
  browser.Event("Target.targetCreated",
                {{"targetInfo", {{"targetId", "later"}, {"type", "page"}, {"url", ""}}}});
  browser.Event("Target.targetInfoChanged",
                {{"targetInfo", {{"targetId", "later"}, {"type", "page"}, {"url", kCaptionPage}}}});
  browser.Event("Target.targetCreated",
                {{"targetInfo", {{"targetId", "worker"}, {"type", "service_worker"}, {"url", kCaptionPage}}}});
  browser.AnswerAttaches();
  EXPECT_THAT(browser.Attached(), ElementsAre("caption", "later"));

  // A report from a tab RVX never attached to reaches nothing.
  browser.Event("Runtime.bindingCalled", {{"name", "rvxKeeperReport"}, {"payload", R"({"event":"end"})"}},
                "session-tab");
  EXPECT_THAT(browser.notes(), ElementsAre("attached caption", "attached later"));
}

// A start with the keeper off whose caption window goes to this browser asked nobody to keep it.
TEST(KeeperSessionMessages, ALaterCaptionWindowIsWatchedOnlyWhenItsStartAskedForIt) {
  Browser browser;
  browser.HasPages({{"caption", kCaptionPage}});
  browser.handedOver_ = false;
  browser.Event("Target.targetCreated",
                {{"targetInfo", {{"targetId", "plain"}, {"type", "page"}, {"url", kCaptionPage}}}});
  browser.Event("Target.targetInfoChanged",
                {{"targetInfo", {{"targetId", "plain"}, {"type", "page"}, {"url", kCaptionPage}}}});
  browser.handedOver_ = true;
  browser.Event("Target.targetCreated",
                {{"targetInfo", {{"targetId", "kept"}, {"type", "page"}, {"url", kCaptionPage}}}});
  browser.AnswerAttaches();
  EXPECT_THAT(browser.Attached(), ElementsAre("caption", "kept"));
  EXPECT_THAT(browser.notes(), ElementsAre("attached caption", "not-watched plain", "attached kept"));
}

TEST(KeeperSessionMessages, TheOnePageTheBrowserStartedWithIsTheCaptionPageWhateverItsAddress) {
  // A redirect, or a stand-in for the page's server, shows another address.
  Browser one;
  one.HasPages({{"only", "http://127.0.0.1:8080/page?line=ja"}});
  EXPECT_THAT(one.Attached(), ElementsAre("only"));
  // Two pages, neither at the caption page's address: neither is known to be it.
  Browser two;
  two.HasPages({{"first", "http://127.0.0.1:8080/page"}, {"welcome", "chrome://welcome/"}});
  EXPECT_THAT(two.Attached(), ::testing::IsEmpty());
}

TEST(KeeperSessionMessages, AHungPageHasItsRendererEndedAndCountsAsRestartedOnlyWhenBack) {
  Browser browser;
  browser.HasPages({{"caption", kCaptionPage}});
  browser.PageActions();
  // The page stops answering the keeper's question whether it is alive.
  browser.Advance(milliseconds(10000 + 20000));
  EXPECT_THAT(browser.PageActions(), ElementsAre("Page.stopLoading {}", "Page.crash {}"));
  browser.Event("Target.targetCrashed", {{"targetId", "caption"}, {"status", "killed"}});
  EXPECT_THAT(browser.PageActions(), ElementsAre("Page.reload {}"));
  EXPECT_THAT(browser.notes(), ElementsAre("attached caption", "event hang", "ending hang", "event crash",
                                           "reload hang"));
  browser.Event("Runtime.executionContextsCleared", json::object(), "session-caption");
  browser.Event("Runtime.executionContextCreated",
                {{"context", {{"id", 7}, {"auxData", {{"isDefault", true}, {"frameId", "f"}}}}}},
                "session-caption");
  EXPECT_EQ(browser.notes().back(), "restarted hang");
}

// A recognition that fails as Chromium's does without a speech service, as the observer reports it.
constexpr const char* kNetworkFailure[] = {R"j({"event":"start()"})j", R"j({"event":"error","error":"network"})j",
                                           R"j({"event":"end"})j"};

// A page that hangs while RVX's reload is pending: the browser refuses to end its renderer, so
// once the renderer has had its time to end, the caption page is opened again in a new window of
// the stuck one's size and place, watched at once (it is RVX's own, whatever a start handed over)
// with the page's rules going on, and the stuck window is closed.
TEST(KeeperSessionMessages, APageHungWhileAReloadIsPendingComesBackInANewWindow) {
  Browser browser;
  browser.HasPages({{"caption", kCaptionPage}});
  for (const char* report : kNetworkFailure)
    browser.Report("caption", report);
  browser.PageActions();
  // The grace and the first back-off: the reload goes, and the page answers nothing any more.
  browser.Advance(milliseconds(3000 + 1000));
  EXPECT_THAT(browser.PageActions(), ElementsAre("Page.reload {}"));
  // Asked 10 seconds after the reload, silent for 20: hung.
  browser.Advance(milliseconds(10000 + 20000));
  EXPECT_THAT(browser.PageActions(), ElementsAre("Page.stopLoading {}", "Page.crash {}"));
  EXPECT_THAT(browser.WindowActions(), ::testing::IsEmpty());
  // No crash comes of it.
  browser.Advance(milliseconds(5000));
  EXPECT_THAT(browser.WindowActions(), ElementsAre(R"(Browser.getWindowForTarget {"targetId":"caption"})"));
  browser.Answer("Browser.getWindowForTarget",
                 {{"windowId", 7},
                  {"bounds", {{"left", 100}, {"top", 200}, {"width", 640}, {"height", 300}, {"windowState", "normal"}}}});
  EXPECT_THAT(browser.WindowActions(),
              ElementsAre(std::string(R"(Target.createTarget {"height":300,"left":100,"newWindow":true,"top":200,)") +
                          R"("url":")" + kCaptionPage + R"(","width":640})"));
  // The browser tells of the new window before it answers; no start handed it over.
  browser.handedOver_ = false;
  browser.Event("Target.targetCreated",
                {{"targetInfo", {{"targetId", "fresh"}, {"type", "page"}, {"url", kCaptionPage}}}});
  browser.Answer("Target.createTarget", {{"targetId", "fresh"}});
  EXPECT_THAT(browser.WindowActions(), ElementsAre(R"(Target.closeTarget {"targetId":"caption"})"));
  browser.AnswerAttaches();
  EXPECT_THAT(browser.Attached(), ElementsAre("caption", "fresh"));
  EXPECT_EQ(browser.handOversAsked_, 0);
  browser.Event("Target.targetDestroyed", {{"targetId", "caption"}});
  // The stuck page is watched no more; the new one is, with the page's rules: its back-off goes
  // on from the reload before the hang (2 seconds, not the first 1).
  browser.Report("caption", kNetworkFailure[0]);
  for (const char* report : kNetworkFailure)
    browser.Report("fresh", report);
  browser.Advance(milliseconds(3000 + 2000 - 1));
  EXPECT_THAT(browser.PageActions(), ::testing::IsEmpty());
  browser.Advance(milliseconds(1));
  EXPECT_THAT(browser.Reloaded(), ElementsAre("session-caption", "session-fresh"));
  EXPECT_THAT(browser.notes(),
              ElementsAre("attached caption", "event start()", "event error network", "event end",
                          "reload network", "event hang", "ending hang", "replacing hang", "attached fresh",
                          "window-replaced fresh", "event start()", "event error network", "event end",
                          "reload network"));
}

// A page already stuck when RVX's reload goes (the question whether it answers is out) is told
// as hung no later than without the reload, and its window replaced within a minute of its last
// word.
TEST(KeeperSessionMessages, APageStuckBeforeTheReloadGoesHasItsWindowReplacedWithinAMinute) {
  KeeperTimings timings;
  timings.firstBackOff = milliseconds(26000);
  Browser browser(timings);
  browser.HasPages({{"caption", kCaptionPage}});
  browser.Advance(milliseconds(10000));
  browser.Answer("Runtime.evaluate", {{"result", {{"type", "number"}, {"value", 0}}}});
  browser.Advance(milliseconds(100));
  // Its last word: then it is stuck, and the reload goes at 39.1 seconds.
  for (const char* report : kNetworkFailure)
    browser.Report("caption", report);
  browser.Advance(milliseconds(29000));
  ASSERT_THAT(browser.Reloaded(), ElementsAre("session-caption"));
  browser.Advance(milliseconds(60000 - 29000));
  EXPECT_THAT(browser.WindowActions(), ElementsAre(R"(Browser.getWindowForTarget {"targetId":"caption"})"));
}

// The window's replacement opens where the browser puts new windows when the stuck one's place is
// not known, and keeps the stuck one when no new window opened: closing it would leave none.
TEST(KeeperSessionMessages, AReplacementThatDoesNotOpenLeavesTheStuckWindow) {
  Browser browser;
  browser.HasPages({{"caption", kCaptionPage}});
  browser.Advance(milliseconds(10000 + 20000 + 5000));
  browser.Answer("Browser.getWindowForTarget", nullptr);
  browser.Answer("Target.createTarget", nullptr);
  EXPECT_THAT(browser.WindowActions(),
              ElementsAre(R"(Browser.getWindowForTarget {"targetId":"caption"})",
                          std::string(R"(Target.createTarget {"newWindow":true,"url":")") + kCaptionPage + "\"}"));
  EXPECT_EQ(browser.notes().back(), "replacing hang");
}

// The rules decide; the watch carries out: a reload for an error a reload can mend, a problem (and
// no reload) for one it cannot, each on the page whose recognizer reported it.
TEST(KeeperSessionMessages, CarriesOutWhatTheRulesDecideForEachPage) {
  Browser browser;
  browser.HasPages({{"network", kCaptionPage}, {"microphone", kCaptionPage + std::string("&line=en")}});
  for (const char* error : {"network", "not-allowed"}) {
    const std::string page = error == std::string("network") ? "network" : "microphone";
    browser.Report(page, R"j({"event":"start()"})j");
    browser.Report(page, json{{"event", "error"}, {"error", error}}.dump());
    browser.Report(page, R"j({"event":"end"})j");
  }
  // The grace and the first back-off.
  browser.Advance(milliseconds(3000 + 1000 - 1));
  EXPECT_THAT(browser.Reloaded(), ::testing::IsEmpty());
  browser.Advance(milliseconds(1));
  EXPECT_THAT(browser.Reloaded(), ElementsAre("session-network"));
  EXPECT_THAT(browser.notes(),
              ElementsAre("attached network", "attached microphone", "event start()", "event error network",
                          "event end", "event start()", "event error not-allowed", "problem not-allowed",
                          "event end", "notice stopped microphone-refused", "reload network"));
}

// A watch started for another feature than "KeepRunning" (the captions for OBS) leaves the page
// as the person has it: an end, an error, a hang, a crash and another address bring no reload,
// no renderer's end, no window and no notice; a problem is still in the status, and the text
// still goes to the sink.
TEST(KeeperSessionMessages, AWatchThatDoesNotKeepThePageRunningNeverTouchesIt) {
  KeeperTimings timings;
  timings.startsPagesOver = false;
  Browser browser(timings);
  browser.HasPages({{"caption", kCaptionPage}});
  browser.PageActions();
  for (const char* report : {R"j({"event":"start()"})j", R"j({"event":"error","error":"network"})j",
                             R"j({"event":"end"})j", R"j({"event":"start()"})j",
                             R"j({"event":"error","error":"not-allowed"})j", R"j({"event":"end"})j"})
    browser.Report("caption", report);
  browser.Advance(milliseconds(10000 + 20000 + 5000));  // past the grace, the back-off and a hang
  browser.Event("Target.targetCrashed", {{"targetId", "caption"}, {"status", "crashed"}});
  browser.Advance(milliseconds(60000));
  browser.Navigated("caption", "https://login.test/sso", "L1");
  browser.Advance(milliseconds(60000));
  EXPECT_THAT(browser.PageActions(), ::testing::IsEmpty());
  EXPECT_TRUE(browser.Sent("Target.createTarget").empty());
  EXPECT_TRUE(browser.Sent("Target.closeTarget").empty());
  const std::vector<std::string> notes = browser.notes();
  EXPECT_THAT(notes, ::testing::Contains("problem not-allowed"));
  EXPECT_THAT(notes, ::testing::Not(::testing::Contains(::testing::StartsWith("notice"))));
  EXPECT_THAT(notes, ::testing::Not(::testing::Contains(::testing::StartsWith("reload"))));
}

TEST(KeeperSessionMessages, AReloadWhosePageNeverComesBackIsNoRestart) {
  Browser browser;
  browser.HasPages({{"caption", kCaptionPage}});
  browser.Event("Target.targetCrashed", {{"targetId", "caption"}, {"status", "crashed"}});
  browser.Advance(milliseconds(5000));
  EXPECT_THAT(browser.notes(), ::testing::Contains("reload crash"));
  EXPECT_THAT(browser.notes(), ::testing::Not(::testing::Contains(::testing::StartsWith("restarted"))));
}

// The browser's own error page in place of the caption page (no network, a wrong address) is
// told once, however the browser shows it; a frame within the page that fails is not.
TEST(KeeperSessionMessages, AnErrorPageInPlaceOfTheCaptionPageIsToldOnce) {
  Browser browser;
  browser.HasPages({{"caption", kCaptionPage}});
  browser.Event("Page.frameNavigated",
                {{"frame", {{"id", "sub"}, {"parentId", "main"}, {"url", "chrome-error://chromewebdata/"},
                            {"unreachableUrl", "https://ads.test/"}}}},
                "session-caption");
  EXPECT_THAT(browser.notes(), ::testing::Not(::testing::Contains(::testing::StartsWith("notice"))));
  browser.Event("Page.frameNavigated",
                {{"frame", {{"id", "main"}, {"url", "chrome-error://chromewebdata/"},
                            {"unreachableUrl", kCaptionPage}}}},
                "session-caption");
  browser.Event("Target.targetInfoChanged",
                {{"targetInfo", {{"targetId", "caption"}, {"type", "page"},
                                 {"url", "chrome-error://chromewebdata/"}}}});
  EXPECT_EQ(std::count(browser.notes().begin(), browser.notes().end(),
                       "notice stopped page-not-loaded"),
            1);
}

// A page that floods its keeper with reports: its end gets through a flood of results and
// console lines; lost in a flood of other reports, it is taken as come once the flood has been
// read, so that it costs the grace at most. A report after the loss that shows the recognizer
// running takes that back; a loss on another page does not touch this one.
TEST(KeeperSessionMessages, AnEndInAFloodCostsTheGraceAtMost) {
  const auto report = [](const std::string& target, const std::string& payload) {
    return FrameDevToolsMessage(json{{"method", "Runtime.bindingCalled"},
                                     {"params", {{"name", "rvxKeeperReport"}, {"payload", payload}}},
                                     {"sessionId", "session-" + target}}
                                    .dump());
  };
  const auto flood = [](const std::string& message, int times) {
    std::string bytes;
    for (int i = 0; i < times; ++i) bytes += message;
    return bytes;
  };
  const std::string console = FrameDevToolsMessage(
      json{{"method", "Runtime.consoleAPICalled"}, {"params", {{"type", "log"}}}, {"sessionId", "session-caption"}}
          .dump());
  const std::string result = report("caption", R"({"event":"result"})");
  const std::string start = report("caption", R"({"event":"start"})");
  const std::string end = report("caption", R"({"event":"end"})");
  // Room for about ten results, and twenty reports.
  const std::size_t chatterLimit = 10 * result.size(), reportLimit = 20 * result.size();
  const struct {
    const char* name;
    std::string flood;
    std::string after;  // piped after the flood has been read
    std::vector<std::string> reloaded;
  } cases[] = {
      {"results and console lines, then the end", flood(result, 500) + flood(console, 500) + end, "",
       {"session-caption"}},
      {"reports past their bound, the end among them", flood(start, 500) + end, "", {"session-caption"}},
      {"reports past their bound, then a result", flood(start, 500) + end, result, {}},
      {"reports of another page past their bound", flood(report("other", R"({"event":"start"})"), 500),
       "", {"session-other"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Browser browser;
    browser.HasPages({{"caption", kCaptionPage}, {"other", kCaptionPage}});
    browser.Report("caption", R"j({"event":"start()"})j");
    browser.Report("other", R"j({"event":"start()"})j");
    browser.Pipe(c.flood, {.chatter = chatterLimit, .report = reportLimit});
    if (!c.after.empty()) browser.Pipe(c.after, {.chatter = chatterLimit, .report = reportLimit});
    browser.Advance(milliseconds(3000 - 1));
    EXPECT_THAT(browser.Reloaded(), ::testing::IsEmpty());
    browser.Advance(milliseconds(1));
    EXPECT_EQ(browser.Reloaded(), c.reloaded);
  }
}

// The observer's report of a result event's text: the results from resultIndex on.
std::string TextReport(int resultIndex, const std::vector<std::pair<std::string, bool>>& results) {
  json reported = json::array();
  for (const auto& [transcript, isFinal] : results)
    reported.push_back({{"transcript", transcript}, {"isFinal", isFinal}});
  return json{{"event", "result"}, {"resultIndex", resultIndex}, {"results", reported}}.dump();
}

// Each caption page's text reports go to the text sink as they came, with the page they came
// from; to the rules each is a result (a result in the grace after an error a reload cannot mend
// keeps the notice off), however long it is.
TEST(KeeperSessionMessages, TheRecognisedTextGoesToTheSinkAndIsAResultToTheRules) {
  const struct {
    const char* name;
    std::string payload;
    bool result;  // the rules see a result
    std::vector<std::string> text;
  } cases[] = {
      {"a text report", TextReport(2, {{"hello world", true}, {"and", false}}), true,
       {"caption 2=hello world 3~and"}},
      {"a text report longer than any other report", TextReport(0, {{std::string(300, 'a'), false}}), true,
       {"caption 0~" + std::string(300, 'a')}},
      {"a result without text", R"({"event":"result"})", true, {}},
      {"a report longer than the observer sends",
       TextReport(0, {{std::string(kTextReportPayloadLimit, 'a'), false}}), false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Browser browser;
    browser.HasPages({{"caption", kCaptionPage}});
    browser.Report("caption", R"j({"event":"start()"})j");
    browser.Report("caption", R"({"event":"error","error":"not-allowed"})");
    browser.Report("caption", c.payload);
    browser.Advance(milliseconds(5000));
    EXPECT_EQ(browser.text(), c.text);
    std::vector<std::string> notes = {"attached caption", "event start()", "event error not-allowed",
                                      "problem not-allowed"};
    notes.push_back(c.result ? "event result" : "notice stopped microphone-refused");
    EXPECT_EQ(browser.notes(), notes);
  }
}

// The sink learns when what a page's recognizer said can no longer change: the recognizer ended,
// or the page went (a new document, a crash, another address, the window closed). A page that
// shows another address hands on no text; each page's text stays its own.
TEST(KeeperSessionMessages, TheSinkIsToldWhenAPagesResultsAreDone) {
  Browser browser;
  browser.HasPages({{"caption", kCaptionPage}, {"second", kCaptionPage}});
  browser.Report("caption", TextReport(0, {{"one", false}}));
  browser.Report("second", TextReport(0, {{"two", true}}));
  browser.Report("caption", R"({"event":"end"})");
  browser.Report("caption", TextReport(0, {{"three", false}}));
  browser.Event("Runtime.executionContextsCleared", json::object(), "session-caption");
  browser.Event("Target.targetCrashed", {{"targetId", "caption"}, {"status", "crashed"}});
  browser.Navigated("caption", "https://elsewhere.test/");
  browser.Report("caption", TextReport(0, {{"not the caption page's", true}}));
  browser.Event("Target.targetDestroyed", {{"targetId", "second"}});
  EXPECT_THAT(browser.text(),
              ElementsAre("caption 0~one", "second 0=two", "caption ended recognizer-ended", "caption 0~three",
                          "caption ended reloaded", "caption ended crashed", "caption ended left",
                          "second ended closed"));
}

// Text past the bound of one report is cut there, and the log says so.
TEST(KeeperSessionMessages, TextPastTheBoundIsCutAndTold) {
  Browser browser;
  browser.HasPages({{"caption", kCaptionPage}});
  browser.Report("caption", TextReport(0, {{std::string(transcript::kTextReportBound + 1, 'a'), true}}));
  browser.Report("caption", TextReport(1, {{std::string(transcript::kTextReportBound, 'b'), true}}));
  EXPECT_THAT(browser.text(), ElementsAre("caption 0=" + std::string(transcript::kTextReportBound, 'a'),
                                          "caption 1=" + std::string(transcript::kTextReportBound, 'b')));
  EXPECT_THAT(browser.notes(), ElementsAre("attached caption", "text-cut caption", "event result", "event result"));
}

// Recognised text is never dropped as page chatter: a flood of console lines and results without
// text loses those, and every text report comes through; past its own bound text is lost and
// counted by page, and the reports that keep the captions running still get through.
TEST(KeeperSessionMessages, RecognisedTextOutlastsAFloodOfChatterAndItsLossIsCounted) {
  const auto report = [](const std::string& target, const std::string& payload) {
    return FrameDevToolsMessage(json{{"method", "Runtime.bindingCalled"},
                                     {"params", {{"name", "rvxKeeperReport"}, {"payload", payload}}},
                                     {"sessionId", "session-" + target}}
                                    .dump());
  };
  // Text reports of one size: "w000", "w001", ...
  const auto words = [&](const std::string& target, int from, int count) {
    std::string bytes;
    for (int i = from; i < from + count; ++i) {
      char word[8];
      std::snprintf(word, sizeof word, "w%03d", i);
      bytes += report(target, TextReport(i, {{word, true}}));
    }
    return bytes;
  };
  const std::string console = FrameDevToolsMessage(
      json{{"method", "Runtime.consoleAPICalled"}, {"params", {{"type", "log"}}}, {"sessionId", "session-caption"}}
          .dump());
  const std::string result = report("caption", R"({"event":"result"})");
  std::string chatter;
  for (int i = 0; i < 500; ++i) chatter += console + result;
  const std::size_t size = words("caption", 100, 1).size();
  const DevToolsInboxLimits limits{.chatter = 10 * size, .text = 30 * size, .report = 40 * size};

  Browser browser;
  browser.HasPages({{"caption", kCaptionPage}, {"second", kCaptionPage}});
  browser.Report("caption", R"j({"event":"start()"})j");
  // Fifteen reports of text in a flood of chatter: all come through.
  browser.Pipe(chatter + words("caption", 0, 15) + chatter, limits);
  ASSERT_EQ(browser.text().size(), 15u);
  EXPECT_EQ(browser.text().front(), "caption 0=w000");
  EXPECT_EQ(browser.text().back(), "caption 14=w014");
  EXPECT_EQ(browser.textReportsLost(), 0u);

  // A flood of text past its bound, then the end: thirty come through, the rest are counted by
  // page, and the end is carried out (no loss of reports is taken for it).
  const std::string end = report("caption", R"({"event":"end"})");
  browser.Pipe(words("caption", 100, 15) + words("second", 200, 20) + words("caption", 300, 5) + end, limits);
  EXPECT_EQ(browser.textReportsLost(), 10u);
  const std::vector<std::string> after(browser.text().begin() + 15, browser.text().end());
  ASSERT_EQ(after.size(), 33u);
  EXPECT_EQ(after[0], "caption 100=w100");
  EXPECT_EQ(after[14], "caption 114=w114");
  EXPECT_EQ(after[15], "second 200=w200");
  EXPECT_EQ(after[29], "second 214=w214");
  EXPECT_THAT(std::vector<std::string>(after.begin() + 30, after.end()),
              ElementsAre("caption ended recognizer-ended", "caption lost 5", "second lost 5"));
  EXPECT_EQ(browser.notes().back(), "event end");
  browser.Advance(milliseconds(3000));
  EXPECT_THAT(browser.Reloaded(), ElementsAre("session-caption"));
}

TEST(KeeperSessionMessages, AnswersEveryDialogOfTheCaptionPage) {
  Browser browser;
  browser.HasPages({{"caption", kCaptionPage}});
  browser.PageActions();
  for (const char* type : {"beforeunload", "alert", "confirm", "prompt"})
    browser.Event("Page.javascriptDialogOpening",
                  {{"url", kCaptionPage}, {"message", "Leave?"}, {"type", type}}, "session-caption");
  EXPECT_THAT(browser.PageActions(),
              ElementsAre("Page.handleJavaScriptDialog {\"accept\":true}",
                          "Page.handleJavaScriptDialog {\"accept\":false}",
                          "Page.handleJavaScriptDialog {\"accept\":false}",
                          "Page.handleJavaScriptDialog {\"accept\":false}"));
}

// The observer's word that the caption page is hidden (its window minimised, or covered without
// the switches that keep it drawing) is told after 2 seconds and withdrawn when it shows again; the
// hidden page is never reloaded for it, and one that stops answering is still found hung.
TEST(KeeperSessionMessages, AHiddenCaptionPageIsToldAndStillWatched) {
  for (const bool coveredWindowDraws : {true, false}) {
    SCOPED_TRACE(coveredWindowDraws ? "keeps drawing" : "throttled");
    KeeperTimings timings;
    timings.coveredWindowDraws = coveredWindowDraws;
    const std::string cause = coveredWindowDraws ? "window-minimised" : "window-hidden";
    Browser browser(timings);
    browser.HasPages({{"caption", kCaptionPage}, {"tab", "https://other.test/"}});
    browser.PageActions();
    browser.Report("caption", R"j({"event":"hidden"})j");
    browser.Advance(milliseconds(1999));
    EXPECT_THAT(browser.notes(), ElementsAre("attached caption", "event hidden"));
    browser.Advance(milliseconds(1));
    browser.Report("caption", R"j({"event":"visible"})j");
    browser.Report("caption", R"j({"event":"hidden"})j");
    browser.Advance(milliseconds(3000));
    EXPECT_THAT(browser.notes(), ElementsAre("attached caption", "event hidden", "notice stopped " + cause,
                                             "event visible", "notice running-again " + cause, "event hidden",
                                             "notice stopped " + cause));
    EXPECT_THAT(browser.PageActions(), ::testing::IsEmpty());
    // The pings go on: a hidden page that stops answering has its renderer ended.
    browser.Advance(milliseconds(30000));
    EXPECT_THAT(browser.PageActions(), ElementsAre("Page.stopLoading {}", "Page.crash {}"));
  }
}

TEST(KeeperSessionMessages, CaptionPageAddressesDifferOnlyInQueryAndFragment) {
  struct Case {
    const char* address;
    bool isCaptionPage;
  };
  for (const Case& c : {Case{"https://captions.test/page?line=ja", true},
                        Case{"https://captions.test/page", true},
                        Case{"https://captions.test/page#top", true},
                        Case{"https://captions.test/page/", false},
                        Case{"https://captions.test/pages", false},
                        Case{"http://captions.test/page", false},
                        Case{"chrome-error://chromewebdata/", false},
                        Case{"", false}})
    EXPECT_EQ(IsCaptionPage(c.address, kCaptionPage), c.isCaptionPage) << c.address;
  EXPECT_FALSE(IsCaptionPage("", ""));
}

// A caption window that goes to another address (a sign-in the page redirects to, a click) is not
// watched there: no observer runs in it, and its reports, crash and hang reach no rules. It is
// brought back to the address it was watched at, query and all, after the first back-off.
TEST(KeeperSessionMessages, AWindowElsewhereIsNotWatchedThereAndIsBroughtBack) {
  Browser browser;
  browser.HasPages({{"caption", kCaptionPage}});
  browser.Report("caption", R"j({"event":"start()"})j");
  browser.PageActions();
  // The observer is registered for documents at the caption page's address only.
  const std::vector<json> scripts = browser.Sent("Page.addScriptToEvaluateOnNewDocument");
  ASSERT_EQ(scripts.size(), 1u);
  EXPECT_THAT(scripts[0]["params"]["source"].get<std::string>(),
              ::testing::HasSubstr(R"(!== "https://captions.test/page")"));

  EXPECT_EQ(browser.state(), KeeperStatus::State::Running);
  browser.Event("Runtime.executionContextsCleared", json::object(), "session-caption");
  browser.Navigated("caption", "https://login.test/sso?token=secret", "L1");
  EXPECT_EQ(browser.state(), KeeperStatus::State::Elsewhere);
  const std::size_t evaluates = browser.Sent("Runtime.evaluate").size();
  browser.ContextCreated("caption", 2);
  EXPECT_EQ(browser.Sent("Runtime.evaluate").size(), evaluates) << "an observer ran elsewhere";
  for (const char* report :
       {R"j({"event":"start()"})j", R"j({"event":"error","error":"network"})j",
        R"j({"event":"end"})j", R"j({"event":"error","error":"not-allowed"})j"})
    browser.Report("caption", report);
  browser.Event("Target.targetCrashed", {{"targetId", "caption"}, {"status", "crashed"}});
  browser.Advance(milliseconds(1000 - 1));
  EXPECT_THAT(browser.PageActions(), ::testing::IsEmpty());
  browser.Advance(milliseconds(1));
  EXPECT_THAT(browser.PageActions(),
              ElementsAre("Page.navigate {\"url\":\"" + std::string(kCaptionPage) + "\"}"));
  // Past the grace, the back-off and the hang limit: nothing more is done to the other address.
  browser.Navigated("caption", "https://login.test/consent", "L2");
  browser.Advance(milliseconds(40000));
  EXPECT_THAT(browser.Reloaded(), ::testing::IsEmpty());
  // Its reports, the bring-backs and the hops of the leave: the status never says running.
  EXPECT_EQ(browser.state(), KeeperStatus::State::Elsewhere);
  EXPECT_THAT(browser.notes(),
              ElementsAre("attached caption", "event start()",
                          "event left for https://login.test/sso", "reload left-caption-page",
                          "event left for https://login.test/consent", "reload left-caption-page"));

  // Back at the caption page: watched again, and the bring-back counts as a restart.
  browser.Navigated("caption", kCaptionPage, "L3");
  browser.ContextCreated("caption", 3);
  EXPECT_GT(browser.Sent("Runtime.evaluate").size(), evaluates);
  EXPECT_EQ(browser.state(), KeeperStatus::State::Elsewhere) << "running before recognition";
  browser.Report("caption", R"j({"event":"start()"})j");
  EXPECT_EQ(browser.state(), KeeperStatus::State::Running);
  browser.Report("caption", R"j({"event":"end"})j");
  browser.Advance(milliseconds(3000));
  EXPECT_THAT(browser.Reloaded(), ElementsAre("session-caption"));
  EXPECT_THAT(
      std::vector<std::string>(browser.notes().end() - 4, browser.notes().end()),
      ElementsAre("restarted left-caption-page", "event start()", "event end", "reload end"));
}

// Brought back three times and gone again each time: the streamer is told, once.
TEST(KeeperSessionMessages, AWindowThatKeepsLeavingIsToldAsAStop) {
  Browser browser;
  browser.HasPages({{"caption", kCaptionPage}});
  for (int leave = 0; leave < 4; ++leave) {
    browser.Navigated("caption", "https://maintenance.test/", "away" + std::to_string(leave));
    browser.Advance(milliseconds(10000));
    browser.Navigated("caption", kCaptionPage, "back" + std::to_string(leave));
  }
  EXPECT_EQ(browser.Sent("Page.navigate").size(), 4u);
  EXPECT_EQ(std::count(browser.notes().begin(), browser.notes().end(), "notice stopped page-left"),
            1);
  // With the third leave.
  const auto notice =
      std::find(browser.notes().begin(), browser.notes().end(), "notice stopped page-left");
  EXPECT_EQ(
      std::count_if(browser.notes().begin(), notice,
                    [](const std::string& note) { return note.starts_with("event left for"); }),
      3);
}

// Whatever the browser shows instead of the caption page is told at once as a page that does not
// load, with the reason when the browser gave one, and the page is loaded again; a load that was
// stopped, or a frame within the page, is not.
TEST(KeeperSessionMessages, APageThatDoesNotLoadIsToldWithItsReasonAndLoadedAgain) {
  struct Case {
    const char* name;
    std::function<void(Browser&)> happens;
    std::vector<std::string> told;  // the page's events after the attach
  };
  const std::string error = "chrome-error://chromewebdata/";
  const Case cases[] = {
      {"a name that does not resolve",
       [&](Browser& b) {
         b.DocumentRequest("caption", "R",
                           {{"errorText", "net::ERR_NAME_NOT_RESOLVED"}, {"canceled", false}},
                           "Network.loadingFailed");
         b.Navigated("caption", error, "R", kCaptionPage);
       },
       {"event load failed ERR_NAME_NOT_RESOLVED"}},
      {"the server's own error page",
       [&](Browser& b) {
         b.DocumentRequest("caption", "R", {{"response", {{"url", kCaptionPage}, {"status", 404}}}},
                           "Network.responseReceived");
         b.Navigated("caption", kCaptionPage, "R");
       },
       {"event load failed HTTP 404"}},
      {"an empty error answer, which the browser shows its error page for",
       [&](Browser& b) {
         b.DocumentRequest("caption", "R", {{"response", {{"url", kCaptionPage}, {"status", 500}}}},
                           "Network.responseReceived");
         b.Event("Network.loadingFailed",
                 {{"requestId", "R"},
                  {"type", "Document"},
                  {"errorText", "net::ERR_HTTP_RESPONSE_CODE_FAILURE"}},
                 "session-caption");
         b.Navigated("caption", error, "R", kCaptionPage);
       },
       {"event load failed HTTP 500"}},
      {"an error page whose load the keeper did not see",
       [&](Browser& b) { b.Navigated("caption", error, "R", kCaptionPage); },
       {"event load failed"}},
      {"an error page there already when the watch began",
       [&](Browser& b) { b.AnswerFirstDocument("caption", error, 0); },
       {"event load failed"}},
      {"the server's error page there already",
       [&](Browser& b) { b.AnswerFirstDocument("caption", kCaptionPage, 404); },
       {"event load failed HTTP 404"}},
      {"the server's error page, loaded while the watch began",
       [&](Browser& b) {
         b.AnswerFirstDocument("caption", "about:blank", 0);
         b.Navigated("caption", kCaptionPage, "unseen");
         b.AnswerFirstDocument("caption", kCaptionPage, 404);
       },
       {"event load failed HTTP 404"}},
      {"another address there already",
       [&](Browser& b) { b.AnswerFirstDocument("caption", "https://login.test/?next=x", 200); },
       {"event left for https://login.test/"}},
      {"another address within the document",
       [&](Browser& b) {
         b.Event("Page.navigatedWithinDocument",
                 {{"frameId", "caption"}, {"url", "https://captions.test/page#top"}},
                 "session-caption");
         b.Event("Page.navigatedWithinDocument",
                 {{"frameId", "caption"}, {"url", "https://captions.test/signin?x=1"}},
                 "session-caption");
       },
       {"event left for https://captions.test/signin"}},
      {"a load that was stopped",
       [&](Browser& b) {
         b.DocumentRequest("caption", "R", {{"errorText", "net::ERR_ABORTED"}, {"canceled", true}},
                           "Network.loadingFailed");
       },
       {}},
      {"a frame within the page",
       [&](Browser& b) {
         b.Event("Network.requestWillBeSent",
                 {{"requestId", "F"}, {"type", "Document"}, {"frameId", "ad"}}, "session-caption");
         b.Event("Network.loadingFailed",
                 {{"requestId", "F"},
                  {"type", "Document"},
                  {"errorText", "net::ERR_NAME_NOT_RESOLVED"}},
                 "session-caption");
         b.Event("Page.frameNavigated",
                 {{"frame",
                   {{"id", "ad"},
                    {"parentId", "caption"},
                    {"url", error},
                    {"unreachableUrl", "https://ads.test/"}}}},
                 "session-caption");
       },
       {}},
      {"the caption page, served well",
       [&](Browser& b) {
         b.AnswerFirstDocument("caption", kCaptionPage, 200);
         b.DocumentRequest("caption", "R", {{"response", {{"url", kCaptionPage}, {"status", 200}}}},
                           "Network.responseReceived");
         b.Navigated("caption", kCaptionPage + std::string("#top"), "R");
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Browser browser;
    browser.HasPages({{"caption", kCaptionPage}});
    // Until the caption page's recognition starts, the window may still turn out to show
    // something else: the status does not say running.
    EXPECT_EQ(browser.state(), KeeperStatus::State::Starting);
    c.happens(browser);
    std::vector<std::string> told(browser.notes().begin() + 1, browser.notes().end());
    std::vector<std::string> expected = c.told;
    if (!expected.empty() && expected[0].starts_with("event load failed"))
      expected.push_back("notice stopped page-not-loaded");
    EXPECT_THAT(told, ::testing::ElementsAreArray(expected));
    browser.PageActions();
    browser.Advance(milliseconds(1000));
    EXPECT_THAT(
        browser.PageActions(),
        ::testing::ElementsAreArray(
            expected.empty() ? std::vector<std::string>{}
                             : std::vector<std::string>{"Page.navigate {\"url\":\"" +
                                                        std::string(kCaptionPage) + "\"}"}));
    // The status never says the caption page runs while it is not there: the page's reports
    // from the failed document are not taken.
    browser.Report("caption", R"j({"event":"start()"})j");
    EXPECT_EQ(browser.notes().back() == "event start()", expected.empty());
    EXPECT_EQ(browser.state() == KeeperStatus::State::Running, expected.empty());
  }
}

}  // namespace
}  // namespace rvx
