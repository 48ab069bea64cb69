/*
 * Runs the cue builder on scripts of timed recognizer events and compares the cues, flattened to
 * strings, with the expected ones. CuesOf gives each event both to the builder and to a record of
 * the words it should write, ticks at the event's own time, finishes, and checks the shared
 * promises before it returns the strings. The parameterized suites differ only in their tables.
 * The tests after them generate their text, or drive the builder by hand where a tick must come at
 * another time than the results.
 */
#include "keeper/transcript/cue_builder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/transcript_cue_promises.h"

namespace rvx::transcript {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// What the recognizer said when, as the builder is told of it; the writer's tick takes the
// closed cues after every event.
struct Said {
  // For kEnded only the time counts; CuesOf reads neither index nor text.
  enum Kind { kInterim, kFinal, kEnded } kind;
  int index;
  std::string text;
  Millis time;
};
Said Interim(int index, std::string text, Millis time) { return {Said::kInterim, index, std::move(text), time}; }
Said Final(int index, std::string text, Millis time) { return {Said::kFinal, index, std::move(text), time}; }
Said Ended(Millis time) { return {Said::kEnded, 0, {}, time}; }

// The "|" marks a line break, so a line broken at the wrong word fails the comparison just as a
// wrong time does.
std::string Shown(const Cue& cue) {
  std::string shown = std::to_string(cue.start) + "-" + std::to_string(cue.end) + ":";
  for (std::size_t i = 0; i < cue.lines.size(); ++i) shown += (i ? "|" : "") + cue.lines[i];
  return shown;
}

// The cues of a script, as shown, after the transcript finishes at `finish`; every promise of the
// builder is checked on the way.
std::vector<std::string> CuesOf(const std::vector<Said>& script, Millis finish, CueRules rules = {}) {
  CueBuilder builder(rules);
  std::vector<Cue> cues;
  ExpectedCueWords expected;
  auto take = [&](std::vector<Cue> more) { cues.insert(cues.end(), more.begin(), more.end()); };
  for (const Said& said : script) {
    if (said.kind == Said::kEnded) {
      builder.OnRecognitionEnded(said.time);
      expected.RecognitionEnded();
    } else {
      builder.OnResult(said.index, said.text, said.kind == Said::kFinal, said.time);
      expected.Result(said.index, said.text, said.kind == Said::kFinal);
    }
    // Cues already due leave the builder before the next event reaches it, so the tables also
    // check that taking cues early does not change them.
    take(builder.TakeClosedCues(said.time));
  }
  take(builder.Finish(finish));
  // Finish writes the phrases still interim, so the record must be told of an end too before its
  // words are read.
  expected.RecognitionEnded();
  EXPECT_EQ(BrokenCuePromise(cues, builder.rules(), expected.words()), "");
  std::vector<std::string> shown;
  for (const Cue& cue : cues) shown.push_back(Shown(cue));
  return shown;
}

// The name becomes part of the test's name, so it must be unique in its suite and hold only
// letters, digits and underscores.
struct ScriptCase {
  const char* name;
  std::vector<Said> script;
  std::vector<std::string> cues;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as raw bytes.
void PrintTo(const ScriptCase& c, std::ostream* out) { *out << c.name; }

class CueBuilderScripts : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(CueBuilderScripts, GiveTheseCues) {
  EXPECT_THAT(CuesOf(GetParam().script, 60'000), ElementsAreArray(GetParam().cues));
}

// Each fits on a line of its own, with no room left for the next one's first word, so two fill a
// cue and a third needs another.
const std::string k40a = "aaaa aaaa aaaa aaaa aaaa aaaa aaaa aaaaaa";  // 40 characters
const std::string k40b = "bbbb bbbb bbbb bbbb bbbb bbbb bbbb bbbbbb";
const std::string k40c = "cccc cccc cccc cccc cccc cccc cccc cccccc";

// With a joinGap of 1500, finals at 1000 and 2400 join, while those at 1000 and 2500 are exactly
// the gap apart and do not. In the time limit case "four" comes only 1400 after "three", but the
// cue would then run from 0 to 7200, over 7000, so it starts its own at 6500. In the last case "b"
// was first heard at 500, inside the cue of "a", and its start moves to 1000.
INSTANTIATE_TEST_SUITE_P(Merging, CueBuilderScripts, ::testing::Values(
  ScriptCase{"FinalsLessThanJoinGapApartShareACue",
             {Interim(0, "hello", 0), Final(0, "hello there", 1000), Interim(1, "how", 1500),
              Final(1, "how are you", 2400)},
             {"0-2400:hello there how are you"}},
  ScriptCase{"FinalsJoinGapApartDoNot",
             {Interim(0, "hello", 0), Final(0, "hello there", 1000), Interim(1, "how", 1800),
              Final(1, "how are you", 2500)},
             {"0-1000:hello there", "1800-2634:how are you"}},
  ScriptCase{"MergingStopsAtTheLinesLimit",
             {Interim(0, "a", 0), Final(0, k40a, 1000), Interim(1, "b", 1100), Final(1, k40b, 1500),
              Interim(2, "c", 1600), Final(2, k40c, 2000)},
             {"0-1500:" + k40a + "|" + k40b, "1600-2434:" + k40c}},
  ScriptCase{"MergingStopsAtTheLongestTimeOnScreen",
             {Interim(0, "one", 0), Final(0, "one", 3000), Final(1, "two", 4400), Final(2, "three", 5800),
              Interim(3, "four", 6500), Final(3, "four", 7200)},
             {"0-5800:one two three", "6500-7334:four"}},
  ScriptCase{"JapanesePhrasesJoinWithoutASpace",
             {Interim(0, "今日", 0), Final(0, "今日は", 900), Final(1, "晴れです", 1800), Final(2, "OK", 2500)},
             {"0-2500:今日は晴れです OK"}},
  ScriptCase{"ARepeatedFinalIsWrittenOnce",
             {Final(0, "one", 1000), Final(0, "one", 1100), Interim(0, "one more", 1200)},
             {"1000-1834:one"}},
  ScriptCase{"ANextPhraseHeardBeforeTheFinalStartsAfterTheCue",
             {Interim(0, "a", 0), Interim(1, "b", 500), Final(0, "a", 1000), Final(1, "b", 3000)},
             {"0-1000:a", "1000-3000:b"}}
), [](const auto& info) { return std::string(info.param.name); });

// A final without interim results begins and ends at the same moment, so "hi" has no length of its
// own and is stretched to 500 + 834 = 1334, or cut at 1000 where the next phrase begins. In the
// last case the tick at 2100 is past 500 + 1500, so "hi" closes before the next final arrives.
INSTANTIATE_TEST_SUITE_P(MinimumLength, CueBuilderScripts, ::testing::Values(
  ScriptCase{"AShortCueIsLengthened", {Final(0, "hi", 500)}, {"500-1334:hi"}},
  ScriptCase{"IntoTheGapBeforeTheNext",
             {Final(0, "hi", 500), Interim(1, "there", 1500), Final(1, "there", 2200)},
             {"500-1334:hi", "1500-2334:there"}},
  ScriptCase{"NeverOverTheNext",
             {Final(0, "hi", 500), Interim(1, "there", 1000), Final(1, "there", 2200)},
             {"500-1000:hi", "1000-2200:there"}},
  ScriptCase{"ClosedByTheTickAsByTheNextFinal",
             {Final(0, "hi", 500), Interim(1, "there", 2100), Final(1, "there", 2300)},
             {"500-1334:hi", "2100-2934:there"}}
), [](const auto& info) { return std::string(info.param.name); });

// A phrase without a final ends at its last interim result, not when the recognizer ends: 0-800 is
// stretched to 834, far short of 5000. In the last case index 1 was heard first and so is written
// first, and the time 100 after 200 is taken as 200.
INSTANTIATE_TEST_SUITE_P(InterimOnly, CueBuilderScripts, ::testing::Values(
  ScriptCase{"WrittenFromItsLastTextWhenTheRecognizerEnds",
             {Interim(0, "hello wor", 0), Interim(0, "hello world", 800), Ended(5000),
              Final(0, "again", 9000)},
             {"0-834:hello world", "9000-9834:again"}},
  ScriptCase{"WrittenWhenTheTranscriptFinishes",
             {Final(0, "done", 1000), Interim(1, "and then", 3000)},
             {"1000-1834:done", "3000-3834:and then"}},
  ScriptCase{"SeveralInTheOrderHeard",
             {Interim(1, "second", 200), Interim(0, "first", 100), Ended(1000)},
             {"200-1034:second first"}}
), [](const auto& info) { return std::string(info.param.name); });

// Markup passes through unchanged. An empty interim does not begin a phrase: "word" starts at
// 1000, not at 300.
INSTANTIATE_TEST_SUITE_P(Text, CueBuilderScripts, ::testing::Values(
  ScriptCase{"NewlinesAndTabsBecomeSpaces",
             {Final(0, "line one\nline two\r\n\ttab  -->  <b>&", 1000)},
             {"1000-1834:line one line two tab --> <b>&"}},
  ScriptCase{"EmptyResultsGiveNoCue",
             {Interim(0, "", 0), Final(0, "", 100), Final(1, " \n\t ", 200), Interim(2, "", 300),
              Final(2, "word", 1000)},
             {"1000-1834:word"}},
  ScriptCase{"InvalidUtf8IsReplaced", {Final(0, "caf\xC3 ok \xFF", 1000)},
             {"1000-1834:caf\xEF\xBF\xBD ok \xEF\xBF\xBD"}}
), [](const auto& info) { return std::string(info.param.name); });

// The numbers make each word distinct, so a lost, repeated or swapped one shows.
std::string Words(int count, const std::string& word) {
  std::string text;
  for (int i = 0; i < count; ++i) text += (i ? " " : "") + word + std::to_string(i);
  return text;
}

// Spaces do not count towards the time: the first eight words are 72 of 90 characters, so the
// split falls at 5000 * 72 / 90 = 4000.
TEST(CueBuilderSplitting, ALongFinalIsSplitAtWordsTimeSharedByText) {
  // Ten 9-character words: four to a 42-character line.
  EXPECT_THAT(CuesOf({Interim(0, "w", 0), Final(0, Words(10, "abcdefgh"), 5000)}, 60'000),
              ElementsAre("0-4000:abcdefgh0 abcdefgh1 abcdefgh2 abcdefgh3|abcdefgh4 abcdefgh5 abcdefgh6 abcdefgh7",
                          "4000-5000:abcdefgh8 abcdefgh9"));
}

// Each word takes 1050 ms. Eight would fit the lines but last 8400, and seven 7350, so the first
// cue stops at six, or 6300.
TEST(CueBuilderSplitting, NoPartOfASlowFinalIsOnScreenLongerThanTheLimit) {
  EXPECT_THAT(CuesOf({Interim(0, "w", 0), Final(0, Words(10, "abcdefgh"), 10'500)}, 60'000),
              ElementsAre("0-6300:abcdefgh0 abcdefgh1 abcdefgh2 abcdefgh3|abcdefgh4 abcdefgh5",
                          "6300-10500:abcdefgh6 abcdefgh7 abcdefgh8 abcdefgh9"));
}

// Each character is three bytes long and takes 100 ms. The last four would end at 3000 and are
// stretched to 2600 + 834 = 3434.
TEST(CueBuilderSplitting, JapaneseIsSplitBetweenCharactersThirteenToALine) {
  std::string text;
  for (int i = 0; i < 30; ++i) text += "あ";
  const std::string line13 = text.substr(0, 13 * 3);
  EXPECT_THAT(CuesOf({Interim(0, "あ", 0), Final(0, text, 3000)}, 60'000),
              ElementsAre("0-2600:" + line13 + "|" + line13, "2600-3434:ああああ"));
}

// Three words take 29 characters and a fourth would need 39, so a cue holds six.
TEST(CueBuilderSplitting, TheLinesAndTheirWidthAreTheBuildersToChoose) {
  CueRules closedCaptions;
  closedCaptions.text.lines = 2;
  closedCaptions.text.lineChars = 32;
  EXPECT_THAT(CuesOf({Interim(0, "w", 0), Final(0, Words(8, "abcdefgh"), 4000)}, 60'000, closedCaptions),
              ElementsAre("0-3000:abcdefgh0 abcdefgh1 abcdefgh2|abcdefgh3 abcdefgh4 abcdefgh5",
                          "3000-4000:abcdefgh6 abcdefgh7"));
}

// The gap counts from the last final, at 2000, and its end is inclusive: still open at 3499,
// closed at 3500. A cue once taken is not given again by Finish.
TEST(CueBuilderClosing, ACueClosesJoinGapAfterItsLastFinal) {
  CueBuilder builder;
  builder.OnResult(0, "one", true, 1000);
  builder.OnResult(1, "two", true, 2000);
  EXPECT_THAT(builder.TakeClosedCues(3499), IsEmpty());
  const std::vector<Cue> cues = builder.TakeClosedCues(3500);
  ASSERT_EQ(cues.size(), 1u);
  EXPECT_EQ(Shown(cues[0]), "1000-2000:one two");
  EXPECT_THAT(builder.Finish(4000), IsEmpty());
}

// The writer ticks on its own clock, which may be ahead of results still on their way: a tick
// closes what is due, and the results that come after it keep their own times.
TEST(CueBuilderClosing, ATickAheadOfTheResultsMovesNoResultsTime) {
  CueBuilder builder;
  builder.OnResult(0, "first", true, 1000);
  std::vector<std::string> shown;
  for (const Cue& cue : builder.TakeClosedCues(9000)) shown.push_back(Shown(cue));
  // Had the tick at 9000 counted as an earlier time, this result would be taken as 9000 and lose
  // its start at 5000.
  builder.OnResult(1, "second", false, 5000);
  builder.OnResult(1, "second one", true, 6000);
  builder.OnResult(2, "third", true, 9000);
  for (const Cue& cue : builder.Finish(9500)) shown.push_back(Shown(cue));
  EXPECT_THAT(shown, ElementsAre("1000-1834:first", "5000-6000:second one", "9000-9834:third"));
}

// The gap runs from a final, and here there is none, so even a tick ten minutes later gives
// nothing.
TEST(CueBuilderClosing, AnInterimPhraseNeverClosesOnItsOwn) {
  CueBuilder builder;
  builder.OnResult(0, "still talking", false, 1000);
  EXPECT_THAT(builder.TakeClosedCues(600'000), IsEmpty());
  EXPECT_THAT(builder.Finish(600'000), ElementsAre(::testing::Field(&Cue::start, 1000)));
}

TEST(CueBuilderLoad, AFloodOfTinyResultsMakesFullCues) {
  std::vector<Said> script;
  // Finals come 20 ms apart, so the text limit ends each cue but the last: 2000 words at 42 to a
  // cue make 47 full cues and one of 26.
  for (int i = 0; i < 2000; ++i) {
    script.push_back(Interim(i, "a", i * 20));
    script.push_back(Interim(i, "a", i * 20 + 5));
    script.push_back(Final(i, "a", i * 20 + 10));
  }
  const std::vector<std::string> cues = CuesOf(script, 60'000);
  // 21 words of "a" to a line, 42 to a cue.
  EXPECT_EQ(cues.size(), 48u);
}

TEST(CueBuilderLoad, VeryLongTextKeepsTheLimits) {
  // One unbroken word, cut between characters: 84 to a cue gives 2380 full cues and a remainder.
  const std::vector<std::string> unspaced = CuesOf({Final(0, std::string(200'000, 'x'), 10'000)}, 60'000);
  EXPECT_EQ(unspaced.size(), 200'000u / 84 + 1);
  std::string japanese;
  for (int i = 0; i < 20'000; ++i) japanese += "語";
  EXPECT_EQ(CuesOf({Interim(0, "語", 0), Final(0, japanese, 600'000)}, 700'000).size(), 20'000u / 26 + 1);
  // Only a lower bound, as the words grow from five characters to nine and the lines fill
  // unevenly.
  EXPECT_EQ(CuesOf({Interim(0, "w", 0), Final(0, Words(20'000, "word"), 600'000)}, 700'000).size() > 1000, true);
}

}  // namespace
}  // namespace rvx::transcript
