/*
 * Checks the words of the keeper's notices, their delivery through NoticeSender, and the parsing
 * of test timings. The word tests call the lookup functions directly. The delivery test gives the
 * sender a factory for a fake desktop notice, which writes what it was shown and the threads it
 * ran on into a NoticeRecord that the test owns. The test waits on that record, lets the sender go
 * out of scope, and only then checks the thread ids and the removal.
 */
#include "keeper/keeper_notice.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "keeper/keeper_timing_seam.h"
#include "keeper/notice_sender.h"

namespace rvx {
namespace {

// Written out by hand: a cause that is not listed here is not covered by the uniqueness test
// below.
constexpr StopCause kCauses[] = {StopCause::MicrophoneRefused, StopCause::NoMicrophone,
                                 StopCause::SpeechRefused,     StopCause::NoSpeechService,
                                 StopCause::PageNotLoaded,     StopCause::RendererCrashes,
                                 StopCause::BrowserCrashed,    StopCause::PageLeft};

// Each cause has a name of its own that reads back, and a sentence of its own in each language
// (a missing row would fall back to another cause's words).
TEST(KeeperNotice, EveryCauseHasItsOwnNameAndWords) {
  // One set per kind of text; insert() reports false in .second when an earlier cause already
  // produced the same text.
  std::set<std::string_view> names, japanese, english;
  for (StopCause cause : kCauses) {
    const KeeperNotice notice{KeeperNotice::Kind::Stopped, cause};
    EXPECT_EQ(StopCauseOfName(StopCauseName(cause)), cause);
    EXPECT_TRUE(names.insert(StopCauseName(cause)).second) << StopCauseName(cause);
    EXPECT_TRUE(japanese.insert(NoticeText(notice, UiLanguage::Japanese)).second);
    EXPECT_TRUE(english.insert(NoticeText(notice, UiLanguage::English)).second);
  }
  EXPECT_EQ(StopCauseOfName("no-such-cause"), std::nullopt);
}

TEST(KeeperNotice, TitlesInBothLanguages) {
  EXPECT_EQ(NoticeTitle(KeeperNotice::Kind::Stopped, UiLanguage::Japanese), "字幕が止まりました");
  EXPECT_EQ(NoticeTitle(KeeperNotice::Kind::RunningAgain, UiLanguage::Japanese), "字幕が再開しました");
  EXPECT_EQ(NoticeTitle(KeeperNotice::Kind::Stopped, UiLanguage::English), "Captions stopped");
  EXPECT_EQ(NoticeTitle(KeeperNotice::Kind::RunningAgain, UiLanguage::English),
            "Captions running again");
}

// The sentence says what the person can do about the cause.
TEST(KeeperNotice, TheSentenceSaysWhatToDo) {
  struct Case {
    const char* error;
    const char* advice;
  } cases[] = {{"not-allowed", "allow the microphone"},
               {"service-not-allowed", "allow the microphone"},
               {"audio-capture", "plug in the microphone"},
               {"language-not-supported", "another language"},
               {"bad-grammar", "another language"}};
  // Goes from the recognizer's error name through StopCauseOfError to the sentence, so a wrong
  // mapping fails here as well as wrong wording.
  for (const Case& c : cases)
    EXPECT_NE(NoticeText({KeeperNotice::Kind::Stopped, StopCauseOfError(c.error)}, UiLanguage::English)
                  .find(c.advice),
              std::string_view::npos)
        << c.error;
  const std::string_view noService =
      NoticeText({KeeperNotice::Kind::Stopped, StopCause::NoSpeechService}, UiLanguage::English);
  EXPECT_NE(noService.find("Google Chrome"), std::string_view::npos);
  EXPECT_NE(noService.find("network"), std::string_view::npos);
  EXPECT_NE(NoticeText({KeeperNotice::Kind::Stopped, StopCause::PageNotLoaded}, UiLanguage::English)
                .find("page address"),
            std::string_view::npos);
}

// A desktop notice that records what it is asked to show, where, and when it goes.
struct NoticeRecord {
  // Guards the record while the sender's thread writes to it and the test waits on it.
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> shown;  // "urgent|title|text"
  std::thread::id shownOn;
  std::thread::id madeOn;
  std::thread::id removedOn;
  bool removed = false;
};

// Keeps its results in a record outside itself, because the sender destroys the notice before the
// test has checked everything.
class RecordingNotice : public DesktopNotice {
 public:
  explicit RecordingNotice(NoticeRecord& record) : record_(record) {
    // The constructor runs inside the factory, so this is the thread on which the sender called
    // the factory.
    record_.madeOn = std::this_thread::get_id();
  }
  ~RecordingNotice() override {
    // Takes the record's mutex, so whoever ends the sender must not be holding it.
    std::lock_guard lock(record_.mutex);
    record_.removed = true;
    record_.removedOn = std::this_thread::get_id();
  }
  bool Show(std::string_view title, std::string_view text, bool urgent) override {
    std::lock_guard lock(record_.mutex);
    record_.shown.push_back(std::string(urgent ? "urgent|" : "normal|") + std::string(title) + "|" +
                            std::string(text));
    record_.shownOn = std::this_thread::get_id();
    record_.changed.notify_all();
    return true;
  }

 private:
  NoticeRecord& record_;
};

// The notices reach the desktop off the caller's thread, in order and in the language; the desktop
// notice is made, used and taken down (the notification-area icon removed) on that one thread,
// when the sender ends.
TEST(NoticeSender, ShowsOnItsOwnThreadAndTakesTheNoticeDownAtTheEnd) {
  // Declared outside the block so that it outlives the sender and the notice, whose destructor
  // still writes to it.
  NoticeRecord record;
  {
    NoticeSender sender([&] { return std::make_unique<RecordingNotice>(record); },
                        UiLanguage::Japanese);
    sender.Tell({KeeperNotice::Kind::Stopped, StopCause::NoMicrophone});
    sender.Tell({KeeperNotice::Kind::RunningAgain, StopCause::NoMicrophone});
    // Declared after the sender, so it is released first at the end of the block; the notice's
    // destructor can then take the mutex.
    std::unique_lock lock(record.mutex);
    // The predicate looks at the count, so notices shown before the wait began are not missed; the
    // 30 seconds only bound a failing run.
    ASSERT_TRUE(record.changed.wait_for(lock, std::chrono::seconds(30),
                                        [&] { return record.shown.size() == 2; }));
    // Still under the lock: two shown notices must not take the desktop notice down while the
    // sender lives.
    EXPECT_FALSE(record.removed);
  }
  EXPECT_EQ(record.shown[0],
            "urgent|字幕が止まりました|マイクを開けません。マイクを接続してから字幕を表示し直してください。");
  EXPECT_EQ(record.shown[1], "normal|字幕が再開しました|音声認識が再び字幕を届けています。");
  EXPECT_TRUE(record.removed);
  // The caller's thread is this one; the next two checks tie making and removing to the thread
  // that showed the notices.
  EXPECT_NE(record.shownOn, std::this_thread::get_id());
  EXPECT_EQ(record.madeOn, record.shownOn);
  EXPECT_EQ(record.removedOn, record.shownOn);
}

TEST(NoticeSender, MakesNoDesktopNoticeWithoutANotice) {
  // Set only if the factory runs; the sender is created and ended without a Tell, so it must stay
  // false.
  bool made = false;
  { NoticeSender sender([&] { made = true; return std::unique_ptr<DesktopNotice>(); }, UiLanguage::English); }
  EXPECT_FALSE(made);
}

TEST(KeeperTimingSeam, ShortensOnlyWhatItNames) {
  const KeeperTimings defaults;
  // Mixes usable entries, out of order, with three to be ignored: a value that is not a number, an
  // unknown name and a negative number.
  const KeeperTimings timings = KeeperTimingsWithTestValues(
      defaults, "grace=300,largest-back-off=400,hang=x,unknown=5,ping=-1,first-back-off=100");
  EXPECT_EQ(timings.restartGrace, std::chrono::milliseconds(300));
  EXPECT_EQ(timings.firstBackOff, std::chrono::milliseconds(100));
  EXPECT_EQ(timings.largestBackOff, std::chrono::milliseconds(400));
  // The unusable "hang=x" and "ping=-1" leave their defaults in place without spoiling the entries
  // around them.
  EXPECT_EQ(timings.hangLimit, defaults.hangLimit);
  EXPECT_EQ(timings.pingEvery, defaults.pingEvery);
  EXPECT_EQ(KeeperTimingsWithTestValues(defaults, "").restartGrace, defaults.restartGrace);
}

}  // namespace
}  // namespace rvx
