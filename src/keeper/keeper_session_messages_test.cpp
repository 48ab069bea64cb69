// The keeper's session in this process: protocol messages and a clock in, the commands it sends
// and the notes it makes out; no pipe and no browser.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

#include "keeper/keeper_session.h"
#include "testing/keeper_note_name.h"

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
            [this](const KeeperNote& note) { notes_.push_back(rvx::testing::KeeperNoteName(note)); },
            [this] { return handedOver_; }) {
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
          method == "Page.handleJavaScriptDialog")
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

  const std::vector<std::string>& notes() const { return notes_; }
  // Whether a start asked for the next caption window to be kept.
  bool handedOver_ = true;

 private:
  KeeperSession session_;
  KeeperClock::time_point now_{};
  std::vector<json> sent_;
  std::set<int> answered_;
  std::size_t seen_ = 0;
  std::vector<std::string> notes_;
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

}  // namespace
}  // namespace rvx
