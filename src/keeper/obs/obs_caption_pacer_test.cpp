/*
 * Drives the pacer with made-up times, so no test sleeps or reads a clock. The table test feeds
 * timed results through Play and compares what came out, and when, with the expected list and drop
 * count. The second test calls the pacer directly to check the exact due times and what a language
 * change does to a waiting caption.
 */
#include "keeper/obs/obs_caption_pacer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rvx {
namespace {

using Millis = ObsCaptionPacer::Millis;

struct Result {
  Millis at;
  std::string text;
  bool isFinal;
};
struct Sent {
  Millis at;
  std::string caption;
  bool operator==(const Sent&) const = default;
};
// Lets a failed comparison print the time and caption instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Sent& sent) {
  return out << sent.at << ": \"" << sent.caption << "\"";
}

// The results fed at their times, the pacer asked every 100 ms (as the watch's tick does).
std::vector<Sent> Play(ObsCaptionPacer& pacer, const std::vector<Result>& results) {
  std::vector<Sent> sent;
  std::size_t next = 0;
  // Runs well past the last result in the table, so that whatever still waits has time to go out.
  for (Millis now = 0; now <= 15000; now += 100) {
    // Results are fed before the pacer is asked, so a final at 600 can go out in the 600 tick
    // itself.
    for (; next < results.size() && results[next].at <= now; ++next)
      pacer.OnResult(results[next].text, results[next].isFinal, now);
    for (std::string& caption : pacer.TakeDue(now)) sent.push_back({now, std::move(caption)});
  }
  return sent;
}

TEST(ObsCaptionPacerTest, FinalsGoOutFittedCutAndPaced) {
  const std::string longFinal =
      "this final is much longer than the two rows of thirty two characters that one caption holds";
  struct Case {
    const char* name;
    const char* language;
    std::vector<Result> results;
    std::vector<Sent> sent;
    std::uint64_t dropped = 0;
  };
  // In the backlog case f1 goes out at 0, so the next slot is 1000. When f5 comes at 400 its slot
  // would be 4000, past its limit of 3400, and f2 is dropped. At 500 f6 would likewise get 4000
  // against 3500, and f3 goes. That leaves f4, f5 and f6 at 1000, 2000 and 3000, with two dropped.
  const Case cases[] = {
      {"a final goes out at once", "en", {{0, "hello there", true}}, {{0, "hello there"}}},
      {"interim results are not sent",
       "en-US",
       {{0, "hel", false}, {300, "hello", false}, {600, "hello world", true}},
       {{600, "hello world"}}},
      {"fitted to what CEA-608 carries",
       "fr",
       {{0, "Café  日本 naïve ā 🎉 fin", true}},
       {{0, "Café naïve a fin"}}},
      {"nothing left after fitting sends nothing", "en", {{0, "日本語 🎉", true}}, {}},
      {"a language CEA-608 cannot carry sends nothing",
       "ja",
       {{0, "こんにちは", true}, {1000, "hello", true}},
       {}},
      {"Chinese and Korean neither", "zh-CN", {{0, "你好", true}}, {}},
      {"a long final in captions of two rows, a second apart",
       "en",
       {{0, longFinal, true}},
       {{0, "this final is much longer than\nthe two rows of thirty two"},
        {1000, "characters that one caption\nholds"}}},
      {"finals in a burst wait their turn, each up a second",
       "pt-BR",
       {{0, "one", true}, {200, "two", true}, {400, "three", true}},
       {{0, "one"}, {1000, "two"}, {2000, "three"}}},
      {"a pause lets the next go out as it comes",
       "en",
       {{0, "first", true}, {2500, "second", true}},
       {{0, "first"}, {2500, "second"}}},
      {"a backlog beyond three seconds drops its oldest captions",
       "en",
       {{0, "f1", true},
        {100, "f2", true},
        {200, "f3", true},
        {300, "f4", true},
        {400, "f5", true},
        {500, "f6", true}},
       {{0, "f1"}, {1000, "f4"}, {2000, "f5"}, {3000, "f6"}},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ObsCaptionPacer pacer(c.language);
    EXPECT_EQ(Play(pacer, c.results), c.sent);
    EXPECT_EQ(pacer.droppedCaptions(), c.dropped);
    EXPECT_FALSE(pacer.nextDue());
  }
}

TEST(ObsCaptionPacerTest, SaysWhenTheNextIsDueAndALanguageChangeDropsWhatWaits) {
  ObsCaptionPacer pacer("en");
  pacer.OnResult("one", true, 0);
  pacer.OnResult("two", true, 100);
  EXPECT_EQ(pacer.nextDue(), 0);
  EXPECT_EQ(pacer.TakeDue(0), std::vector<std::string>{"one"});
  // "two" became final at 100, but "one" went out at 0 and holds the screen until 1000.
  EXPECT_EQ(pacer.nextDue(), 1000);
  EXPECT_TRUE(pacer.TakeDue(999).empty());
  pacer.SetLanguage("ko");
  EXPECT_FALSE(pacer.carriesLanguage());
  EXPECT_FALSE(pacer.nextDue());
  EXPECT_TRUE(pacer.TakeDue(1000).empty());
  pacer.SetLanguage("de");
  // The last caption went out at 0, so its second on screen is long over and this one need not
  // wait.
  pacer.OnResult("drei", true, 5000);
  EXPECT_EQ(pacer.TakeDue(5000), std::vector<std::string>{"drei"});
}

}  // namespace
}  // namespace rvx
