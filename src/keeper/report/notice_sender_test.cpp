#include "keeper/report/notice_sender.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace rvx {
namespace {

using namespace std::chrono_literals;

constexpr CaptionsNotice kStopped{CaptionsNotice::Kind::Stopped, StopCause::NoMicrophone};
constexpr CaptionsNotice kRunningAgain{CaptionsNotice::Kind::RunningAgain, StopCause::NoMicrophone};

// A notification service in process that answers a notice only when the test lets it, as a
// service that is busy or stopped for a while does. It keeps what it has on screen as a real one
// does: a notice taken in place of one on screen keeps that one's id.
struct FakeService {
  struct Shown {
    std::uint64_t request;
    std::string text;  // "urgent|title|text" or "normal|title|text"
    std::uint32_t replaces;
  };

  // Takes in Show number `index` (0 the first) and lets its answer go; with `takes` false the
  // answer says that nothing took it.
  void Answer(std::size_t index, bool takes = true) {
    std::lock_guard lock(mutex);
    AnswerLocked(index, takes);
  }

  // Waits (generously) until the condition holds, under the lock.
  template <typename Condition>
  bool WaitFor(Condition condition) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, 30s, condition);
  }

  std::size_t ShownCount() {
    std::lock_guard lock(mutex);
    return shown.size();
  }

  // The titles on screen, by id.
  std::map<std::uint32_t, std::string> Screen() {
    std::lock_guard lock(mutex);
    std::map<std::uint32_t, std::string> titles;
    for (const auto& [id, text] : screen) {
      const std::size_t title = text.find('|') + 1;
      titles[id] = text.substr(title, text.find('|', title) - title);
    }
    return titles;
  }

  void AnswerLocked(std::size_t index, bool takes) {
    const Shown& notice = shown.at(index);
    std::optional<std::uint32_t> id;
    if (takes) {
      id = notice.replaces != 0 && screen.count(notice.replaces) ? notice.replaces : ++lastId;
      screen[*id] = notice.text;
    }
    answers.push_back({notice.request, id});
    changed.notify_all();
  }

  std::mutex mutex;
  std::condition_variable changed;
  bool answerAtOnce = false;
  std::vector<Shown> shown;            // every Show, in order
  std::vector<std::uint32_t> closed;   // every Close, in order
  std::map<std::uint32_t, std::string> screen;
  std::vector<DesktopNotice::Answer> answers;  // let go, not yet awaited
  std::uint32_t lastId = 0;
  std::thread::id madeOn, shownOn, removedOn;
  bool removed = false;
};

class FakeNotice : public DesktopNotice {
 public:
  explicit FakeNotice(FakeService& service) : service_(service) {
    service_.madeOn = std::this_thread::get_id();
  }
  ~FakeNotice() override {
    std::lock_guard lock(service_.mutex);
    service_.removed = true;
    service_.removedOn = std::this_thread::get_id();
    service_.changed.notify_all();
  }
  std::uint64_t Show(std::string_view title, std::string_view text, bool urgent,
                     std::uint32_t replaces) override {
    std::lock_guard lock(service_.mutex);
    service_.shown.push_back({++requests_,
                              std::string(urgent ? "urgent|" : "normal|") + std::string(title) +
                                  "|" + std::string(text),
                              replaces});
    service_.shownOn = std::this_thread::get_id();
    if (service_.answerAtOnce) service_.AnswerLocked(service_.shown.size() - 1, true);
    service_.changed.notify_all();
    return requests_;
  }
  void Close(std::uint32_t id) override {
    std::lock_guard lock(service_.mutex);
    service_.closed.push_back(id);
    service_.screen.erase(id);
    service_.changed.notify_all();
  }
  std::vector<Answer> Await(std::chrono::milliseconds limit) override {
    std::unique_lock lock(service_.mutex);
    service_.changed.wait_for(lock, limit, [&] { return !service_.answers.empty(); });
    std::vector<Answer> answers = std::exchange(service_.answers, {});
    service_.changed.notify_all();
    return answers;
  }

 private:
  FakeService& service_;
  std::uint64_t requests_ = 0;
};

NoticeSender::MakeNotice MakeFake(FakeService& service) {
  return [&service] { return std::make_unique<FakeNotice>(service); };
}

// The notices reach the desktop off the caller's thread, in order and in the language, "running
// again" in place of "stopped"; the desktop notice is made, used and taken down (the
// notification-area icon removed) on that one thread, when the sender ends.
TEST(NoticeSender, ShowsOnItsOwnThreadAndTakesTheNoticeDownAtTheEnd) {
  FakeService service;
  service.answerAtOnce = true;
  {
    NoticeSender sender(MakeFake(service), UiLanguage::Japanese);
    sender.Tell(kStopped);
    sender.Tell(kRunningAgain);
    ASSERT_TRUE(service.WaitFor([&] { return service.shown.size() == 2; }));
    EXPECT_FALSE(service.removed);
  }
  EXPECT_EQ(service.shown[0].text,
            "urgent|字幕が止まりました|マイクを開けません。マイクを接続してから字幕を表示し直してください。");
  EXPECT_EQ(service.shown[1].text, "normal|字幕が再開しました|音声認識が再び字幕を届けています。");
  EXPECT_EQ(service.shown[0].replaces, 0u);
  EXPECT_EQ(service.shown[1].replaces, 1u);
  EXPECT_EQ(service.Screen(), (std::map<std::uint32_t, std::string>{{1, "字幕が再開しました"}}));
  EXPECT_TRUE(service.removed);
  EXPECT_NE(service.shownOn, std::this_thread::get_id());
  EXPECT_EQ(service.madeOn, service.shownOn);
  EXPECT_EQ(service.removedOn, service.shownOn);
}

TEST(NoticeSender, MakesNoDesktopNoticeWithoutANotice) {
  bool made = false;
  { NoticeSender sender([&] { made = true; return std::unique_ptr<DesktopNotice>(); }, UiLanguage::English); }
  EXPECT_FALSE(made);
}

// The service answers "stopped" late, before or after "running again" is told: "running again"
// waits for that answer and takes the stop's place, so that one notice is left on screen. A
// service that took nothing leaves nothing to replace.
TEST(NoticeSender, RunningAgainTakesThePlaceOfAStopAnsweredLate) {
  struct Case {
    const char* name;
    bool answeredBeforeRunningAgain;
    bool serviceTakesTheStop;
    std::uint32_t runningAgainReplaces;
  };
  for (const Case& test : {Case{"answered before running again is told", true, true, 1},
                           Case{"running again told while the stop is unanswered", false, true, 1},
                           Case{"no service took the stop", false, false, 0}}) {
    SCOPED_TRACE(test.name);
    FakeService service;
    {
      // Running again never gives up waiting here: only the answer lets it go.
      NoticeSender sender(MakeFake(service), UiLanguage::English, {.replace = 1h, .end = 1h});
      sender.Tell(kStopped);
      ASSERT_TRUE(service.WaitFor([&] { return service.shown.size() == 1; }));
      if (test.answeredBeforeRunningAgain) {
        service.Answer(0, test.serviceTakesTheStop);
        ASSERT_TRUE(service.WaitFor([&] { return service.answers.empty(); }));
        sender.Tell(kRunningAgain);
      } else {
        sender.Tell(kRunningAgain);
        // A sender that did not wait would show it now.
        std::this_thread::sleep_for(200ms);
        EXPECT_EQ(service.ShownCount(), 1u);
        service.Answer(0, test.serviceTakesTheStop);
      }
      ASSERT_TRUE(service.WaitFor([&] { return service.shown.size() == 2; }));
      EXPECT_EQ(service.shown[1].replaces, test.runningAgainReplaces);
      service.Answer(1);
      ASSERT_TRUE(service.WaitFor([&] { return service.answers.empty(); }));
    }
    EXPECT_EQ(service.Screen(),
              (std::map<std::uint32_t, std::string>{{1, "Captions running again"}}));
    EXPECT_TRUE(service.closed.empty());
  }
}

// The service does not answer "stopped" within the replace wait: "running again" is shown
// without it, and the stop, once its id comes, is closed, unless "running again" took its place
// (both stood in for an earlier notice).
TEST(NoticeSender, AStopAnsweredTooLateIsClosedOnceItsIdComes) {
  struct Case {
    const char* name;
    bool earlierNotice;
    std::uint32_t replaces;
    std::vector<std::uint32_t> closed;
    std::map<std::uint32_t, std::string> screen;
  };
  for (const Case& test :
       {Case{"a stop of its own", false, 0, {1}, {{2, "Captions running again"}}},
        Case{"a stop in place of an earlier notice", true, 1, {}, {{1, "Captions running again"}}}}) {
    SCOPED_TRACE(test.name);
    FakeService service;
    {
      NoticeSender sender(MakeFake(service), UiLanguage::English, {.replace = 200ms, .end = 1h});
      std::size_t first = 0;
      if (test.earlierNotice) {
        sender.Tell(kRunningAgain);
        ASSERT_TRUE(service.WaitFor([&] { return service.shown.size() == 1; }));
        service.Answer(0);
        ASSERT_TRUE(service.WaitFor([&] { return service.answers.empty(); }));
        first = 1;
      }
      sender.Tell(kStopped);
      sender.Tell(kRunningAgain);
      ASSERT_TRUE(service.WaitFor([&] { return service.shown.size() == first + 2; }));
      EXPECT_EQ(service.shown[first].replaces, test.replaces);
      EXPECT_EQ(service.shown[first + 1].replaces, test.replaces);
      // The service goes on: it takes both in their order.
      service.Answer(first);
      service.Answer(first + 1);
      ASSERT_TRUE(service.WaitFor([&] { return service.answers.empty(); }));
    }
    EXPECT_EQ(service.closed, test.closed);
    EXPECT_EQ(service.Screen(), test.screen);
  }
}

// A keeper that ends while the service has not answered ends within the end wait, and hands over
// the notice still held (the newest word), before it takes the notice down.
TEST(NoticeSender, AnEndWhileTheServiceIsSilentIsBounded) {
  FakeService service;
  std::chrono::steady_clock::duration ending{};
  {
    auto sender = std::make_unique<NoticeSender>(MakeFake(service), UiLanguage::English,
                                                 NoticeWaits{.replace = 1h, .end = 300ms});
    sender->Tell(kStopped);
    ASSERT_TRUE(service.WaitFor([&] { return service.shown.size() == 1; }));
    sender->Tell(kRunningAgain);
    const auto start = std::chrono::steady_clock::now();
    sender.reset();
    ending = std::chrono::steady_clock::now() - start;
  }
  EXPECT_LT(ending, 10s);
  ASSERT_EQ(service.shown.size(), 2u);
  EXPECT_EQ(service.shown[1].text.substr(0, 29), "normal|Captions running again");
  EXPECT_TRUE(service.removed);
}

}  // namespace
}  // namespace rvx
