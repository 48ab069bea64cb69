/*
 * Checks the transcript from text reports in to cues out, on a clock that moves only when a test
 * moves it. A test hands over reports and advances the time; the transcript passes closed cues and
 * loss notes to a recording output, which keeps them as short strings to compare. Cue times are
 * milliseconds on that clock, which stands at 0 when the transcript is built. Pauses decide where
 * cues close, so the order of reports and clock moves matters.
 */
#include "keeper/transcript/transcript.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rvx::transcript {
namespace {

using ::testing::ElementsAre;

// Everything the transcript gave its output, with when.
class RecordingOutput : public TranscriptOutput {
 public:
  struct Written {
    Millis when;
    std::string what;  // "<start>-<end>:<lines joined by |>" or "lost <count>"
  };
  void Write(const std::vector<TranscriptEntry>& entries, Millis now) override {
    ++calls;
    for (const TranscriptEntry& entry : entries) written.push_back({now, Shown(entry)});
  }
  void Finish(const std::vector<TranscriptEntry>& entries, Millis now) override {
    ++finishes;
    for (const TranscriptEntry& entry : entries) written.push_back({now, Shown(entry)});
  }
  TranscriptStatus Status() const override { return {"name", "folder/name", problem, problem}; }
  std::vector<std::string> TakeLogLines() override { return {}; }

  std::vector<std::string> What() const {
    std::vector<std::string> what;
    for (const Written& w : written) what.push_back(w.what);
    return what;
  }

  // Counts Write alone; Finish has its own counter, so a test can tell a tick's call from the
  // closing one.
  int calls = 0;
  int finishes = 0;
  std::vector<Written> written;
  // Status gives this as both the problem and the reason; empty means the output is still writing.
  std::string problem;

 private:
  static std::string Shown(const TranscriptEntry& entry) {
    if (const auto* lost = std::get_if<LostReports>(&entry)) return "lost " + std::to_string(lost->count);
    const Cue& cue = std::get<Cue>(entry);
    std::string shown = std::to_string(cue.start) + "-" + std::to_string(cue.end) + ":";
    for (std::size_t i = 0; i < cue.lines.size(); ++i) shown += (i ? "|" : "") + cue.lines[i];
    return shown;
  }
};

struct TranscriptWithFakeClock : ::testing::Test {
  // One phrase per report; the closing false says that its text was not cut.
  TextReport Report(int index, std::string text, bool isFinal) { return {{{index, std::move(text), isFinal}}, false}; }
  // Moves the clock to `until`, ticking as the worker does.
  void RunUntil(Millis until) {
    // Ticks are spaced from the current time, and a remainder passes without one: with a 500 ms
    // interval, going from 0 to 1600 ticks at 500, 1000 and 1500.
    while (now + Transcript::kTickInterval <= until) {
      now += Transcript::kTickInterval;
      transcript.Tick();
    }
    now = until;
  }
  // The clock and the output must be declared before the transcript, whose constructor already
  // calls Write.
  Millis now = 0;
  RecordingOutput output;
  Transcript transcript{output, [this] { return now; }};
};

TEST_F(TranscriptWithFakeClock, TheOutputBeginsAtTheStartAndIsAskedAtEveryTick) {
  EXPECT_EQ(output.calls, 1);
  RunUntil(2000);
  // The call made at construction plus four ticks.
  EXPECT_EQ(output.calls, 5);
  EXPECT_TRUE(output.written.empty());
}

TEST_F(TranscriptWithFakeClock, ACueIsWrittenWithinASecondOfClosing) {
  // Phrases 3 s apart, each a cue of its own, and two finals 1 s apart that share one; a cue
  // closes joinGap (1.5 s) after its last final.
  struct Phrase { Millis heard, final; std::string text; };
  // Finals decide the joining: "four" is heard 1100 ms after the final of "three", but their
  // finals are 2000 ms apart, so they stay separate.
  const std::vector<Phrase> phrases = {{1000, 2000, "one"}, {4100, 5300, "two"}, {8000, 8900, "three"},
                                      {10000, 10900, "four"}, {11000, 11900, "five"}};
  for (std::size_t i = 0; i < phrases.size(); ++i) {
    RunUntil(phrases[i].heard);
    // The interim text sets the cue's start: "on" at 1000 makes "one" start there, not at its
    // final.
    transcript.OnTextReport(Report(static_cast<int>(i), phrases[i].text.substr(0, 2), false));
    RunUntil(phrases[i].final);
    transcript.OnTextReport(Report(static_cast<int>(i), phrases[i].text, true));
  }
  RunUntil(20'000);
  // Must stop the test on a mismatch, as the loop below indexes four written entries.
  ASSERT_THAT(output.What(), ElementsAre("1000-2000:one", "4100-5300:two", "8000-8900:three", "10000-11900:four five"));
  const Millis lastFinals[] = {2000, 5300, 8900, 11900};
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(output.written[i].what);
    EXPECT_GE(output.written[i].when, lastFinals[i] + 1500);
    EXPECT_LE(output.written[i].when, lastFinals[i] + 1500 + 1000);
  }
}

TEST_F(TranscriptWithFakeClock, ThePageGoingWritesWhatWasStillInterimAndTheNextPageStartsAfresh) {
  RunUntil(1000);
  const auto report = ParseTextReport(
      R"({"event":"result","resultIndex":0,"results":[{"transcript":"said and done","isFinal":true},)"
      R"({"transcript":"cut off by a","isFinal":false}]})");
  ASSERT_TRUE(report);
  transcript.OnTextReport(*report);
  RunUntil(1400);
  // Index 1 revises the second phrase of the parsed report, since its results count up from
  // resultIndex 0.
  transcript.OnTextReport(Report(1, "cut off by a reload", false));
  RunUntil(2000);
  transcript.OnPageGone();
  // The reloaded page's recognizer numbers its results from 0 again.
  RunUntil(6000);
  transcript.OnTextReport(Report(0, "after", false));
  RunUntil(7000);
  transcript.OnTextReport(Report(0, "after the reload", true));
  RunUntil(12'000);
  // The last text came at 1400, but the cue is held on screen for at least 834 ms, so it ends at
  // 1834 and not when the page went at 2000.
  EXPECT_THAT(output.What(), ElementsAre("1000-1834:said and done cut off by a reload", "6000-7000:after the reload"));
}

TEST_F(TranscriptWithFakeClock, LostReportsAreNotedAfterTheCuesClosedBeforeTheLoss) {
  transcript.OnTextReport(Report(0, "before", true));
  RunUntil(1600);
  // The final at 0 is more than 1500 ms old by now, so its cue counts as closed and precedes the
  // note.
  transcript.OnReportsLost(3);
  transcript.OnReportsLost(0);  // nothing lost: no note
  RunUntil(4000);
  transcript.OnTextReport(Report(1, "after", true));
  RunUntil(8000);
  EXPECT_THAT(output.What(), ElementsAre("0-834:before", "lost 3", "4000-4834:after"));
}

TEST_F(TranscriptWithFakeClock, FinishWritesEverythingOnceAndEndsTheTranscript) {
  transcript.OnTextReport(Report(0, "closing words", true));
  RunUntil(500);
  transcript.OnTextReport(Report(1, "never final", false));
  // Moves the clock without a tick, so Finish itself has to close the cue.
  now = 900;
  transcript.Finish();
  EXPECT_EQ(output.finishes, 1);
  EXPECT_THAT(output.What(), ElementsAre("0-834:closing words never final"));
  // Taken after Finish, so that any later Write would show.
  const int calls = output.calls;
  transcript.OnTextReport(Report(2, "too late", true));
  transcript.OnReportsLost(1);
  transcript.Tick();
  transcript.Finish();
  EXPECT_EQ(output.calls, calls);
  EXPECT_EQ(output.finishes, 1);
  EXPECT_EQ(output.written.size(), 1u);
  EXPECT_TRUE(transcript.TakeLogLines().empty());
}

TEST_F(TranscriptWithFakeClock, TheLogSaysWhenAReportWasCutOrTheEndCouldNotBeWritten) {
  transcript.OnTextReport({{{0, "cut here", true}}, true});
  const std::vector<std::string> cut = transcript.TakeLogLines();
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_THAT(cut[0], ::testing::HasSubstr("4096 bytes"));
  // Set before Finish, so the transcript finds a stopped output at its end. The earlier
  // TakeLogLines emptied the log, which leaves one line to expect.
  output.problem = "The transcript stopped: ...";
  transcript.Finish();
  const std::vector<std::string> end = transcript.TakeLogLines();
  ASSERT_EQ(end.size(), 1u);
  EXPECT_THAT(end[0], ::testing::HasSubstr("not in its files"));
}

}  // namespace
}  // namespace rvx::transcript
