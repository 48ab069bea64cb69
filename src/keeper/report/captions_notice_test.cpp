/*
 * Holds the notice words to the causes and figures of the rules. One test walks over the causes to
 * find missing or shared wording, one pins the crash sentence to the rule constants, and the rest
 * check titles and the advice given. Exact comparison is used where the full wording matters, and
 * a search for a phrase where only the advice does.
 */
#include "keeper/report/captions_notice.h"

#include <gtest/gtest.h>

#include <set>

#include "keeper/watch/rules.h"

namespace rvx {
namespace {

// Kept by hand, since C++ offers no plain way to list the values of an enum. A cause added to
// StopCause is covered by the next test only once it is added here too; the order does not matter.
constexpr StopCause kCauses[] = {StopCause::MicrophoneRefused, StopCause::NoMicrophone,
                                 StopCause::SpeechRefused,     StopCause::NoSpeechService,
                                 StopCause::PageNotLoaded,     StopCause::RendererCrashes,
                                 StopCause::BrowserCrashed,    StopCause::WindowMinimised,
                                 StopCause::WindowHidden, StopCause::PageLeft};

// Each cause has a name of its own that reads back, and a sentence of its own in each language
// (a missing row would fall back to another cause's words).
TEST(CaptionsNotice, EveryCauseHasItsOwnNameAndWords) {
  // The sets may hold views because the words live in literals or statics that last as long as the
  // program.
  std::set<std::string_view> names, japanese, english;
  for (StopCause cause : kCauses) {
    const CaptionsNotice notice{CaptionsNotice::Kind::Stopped, cause};
    // A cause without a row would take the name "microphone-refused" and read back as
    // MicrophoneRefused, so this fails for it.
    EXPECT_EQ(StopCauseOfName(StopCauseName(cause)), cause);
    // insert reports false in second when the value is already there, which is how wording shared
    // by two causes is found.
    EXPECT_TRUE(names.insert(StopCauseName(cause)).second) << StopCauseName(cause);
    EXPECT_TRUE(japanese.insert(NoticeText(notice, UiLanguage::Japanese)).second);
    EXPECT_TRUE(english.insert(NoticeText(notice, UiLanguage::English)).second);
  }
  EXPECT_EQ(StopCauseOfName("no-such-cause"), std::nullopt);
}

// The crash count and window are the rules' own: the sentence says the figures the rules count
// with, in the words of each language.
TEST(CaptionsNotice, TheRendererCrashSentenceSaysTheRulesCountAndWindow) {
  // Stops the build when a rule figure changes, which points straight at the literals to rewrite
  // instead of leaving a long text mismatch at run time.
  static_assert(kCrashesForNotice == 3 && kCrashWindow == std::chrono::minutes(5),
                "the sentences below are written for 3 crashes within 5 minutes");
  const CaptionsNotice crashes{CaptionsNotice::Kind::Stopped, StopCause::RendererCrashes};
  EXPECT_EQ(NoticeText(crashes, UiLanguage::Japanese),
            "字幕ページが5分間に3回落ちました。他のプログラムを閉じてから字幕を表示し直してください。");
  EXPECT_EQ(NoticeText(crashes, UiLanguage::English),
            "The caption page crashed three times within five minutes: close other programs, then "
            "show the captions again.");
  // Default timings must carry the same figures; otherwise a keeper running on them would count
  // one number of crashes while the notice names another.
  const KeeperTimings timings;
  EXPECT_EQ(timings.crashesForNotice, kCrashesForNotice);
  EXPECT_EQ(timings.crashWindow, kCrashWindow);
}

TEST(CaptionsNotice, TitlesInBothLanguages) {
  EXPECT_EQ(NoticeTitle(CaptionsNotice::Kind::Stopped, UiLanguage::Japanese), "字幕が止まりました");
  EXPECT_EQ(NoticeTitle(CaptionsNotice::Kind::RunningAgain, UiLanguage::Japanese), "字幕が再開しました");
  EXPECT_EQ(NoticeTitle(CaptionsNotice::Kind::Stopped, UiLanguage::English), "Captions stopped");
  EXPECT_EQ(NoticeTitle(CaptionsNotice::Kind::RunningAgain, UiLanguage::English),
            "Captions running again");
}

// The sentence says what the person can do about the cause.
TEST(CaptionsNotice, TheSentenceSaysWhatToDo) {
  // Goes from the page's error string through StopCauseOfError to the sentence, so it checks the
  // mapping in the rules together with the table. Several errors may share a cause, as both "not
  // allowed" errors lead to advice about the microphone permission.
  struct Case {
    const char* error;
    const char* advice;
  } cases[] = {{"not-allowed", "allow the microphone"},
               {"service-not-allowed", "allow the microphone"},
               {"audio-capture", "plug in the microphone"},
               {"language-not-supported", "another language"},
               {"bad-grammar", "another language"}};
  for (const Case& c : cases)
    EXPECT_NE(NoticeText({CaptionsNotice::Kind::Stopped, StopCauseOfError(c.error)}, UiLanguage::English)
                  .find(c.advice),
              std::string_view::npos)
        << c.error;
  // This cause is built directly rather than from an error string. Its advice has two parts, the
  // browser to use and the network to check, and each is looked for separately.
  const std::string_view noService =
      NoticeText({CaptionsNotice::Kind::Stopped, StopCause::NoSpeechService}, UiLanguage::English);
  EXPECT_NE(noService.find("Google Chrome"), std::string_view::npos);
  EXPECT_NE(noService.find("network"), std::string_view::npos);
  EXPECT_NE(NoticeText({CaptionsNotice::Kind::Stopped, StopCause::PageNotLoaded}, UiLanguage::English)
                .find("page address"),
            std::string_view::npos);
  // A hidden window: minimised where covered windows keep drawing; else it says how they would.
  EXPECT_EQ(NoticeText({CaptionsNotice::Kind::Stopped, StopCause::WindowMinimised}, UiLanguage::Japanese),
            "字幕ウィンドウが最小化されています。配信には止まった画面が映ります");
  EXPECT_EQ(NoticeText({CaptionsNotice::Kind::Stopped, StopCause::WindowMinimised}, UiLanguage::English),
            "The caption window is minimised: the stream shows a still picture");
  // Only the part naming the option is searched for, so the rest of the sentence can be reworded
  // freely, but the option's label has to stay as quoted in both languages.
  EXPECT_NE(NoticeText({CaptionsNotice::Kind::Stopped, StopCause::WindowHidden}, UiLanguage::English)
                .find("Turn \"Keep drawing when covered\" on"),
            std::string_view::npos);
  EXPECT_NE(NoticeText({CaptionsNotice::Kind::Stopped, StopCause::WindowHidden}, UiLanguage::Japanese)
                .find("「隠れても字幕を描き続ける」をオン"),
            std::string_view::npos);
}

}  // namespace
}  // namespace rvx
