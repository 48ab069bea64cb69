/*
 * Compares the formatters' results with whole expected strings, so that a changed space, separator
 * or blank line fails. No file is written and no parser is run here.
 */
#include "keeper/transcript/subtitle_formats.h"

#include <gtest/gtest.h>

namespace rvx::transcript {
namespace {

TEST(SubtitleFormats, TheFileNameIsTheLocalTimeOfTheStart) {
  EXPECT_EQ(TranscriptFileStem({2027, 1, 4, 7, 5, 9}), "RVX-captions_2027-01-04_07-05-09");
}

TEST(SubtitleFormats, Timestamps) {
  struct Case {
    Millis time;
    const char *webVtt, *srt;
  } cases[] = {
      {0, "00:00:00.000", "00:00:00,000"},
      {3'723'045, "01:02:03.045", "01:02:03,045"},
      {360'000'001, "100:00:00.001", "100:00:00,001"},
      {-5, "00:00:00.000", "00:00:00,000"},
  };
  // Each time is checked with both separators. 360'000'001 is 100 hours and 1 ms, where the hours
  // grow to three digits, and -5 is raised to zero.
  for (const Case& c : cases) {
    EXPECT_EQ(SubtitleTimestamp(c.time, '.'), c.webVtt);
    EXPECT_EQ(SubtitleTimestamp(c.time, ','), c.srt);
  }
}

TEST(SubtitleFormats, WebVttHeaderGivesTheStartAndTheLanguage) {
  EXPECT_EQ(WebVttHeader({2027, 1, 4, 7, 5, 9}, "ja-JP"),
            "WEBVTT\n\nNOTE Captions started 2027-01-04 07:05:09 (local time); recognised language: ja-JP\n\n");
  // Whatever the page calls its language, the note stays one line without "-->".
  EXPECT_EQ(WebVttHeader({2027, 1, 4, 7, 5, 9}, "x\n\n-->y"),
            "WEBVTT\n\nNOTE Captions started 2027-01-04 07:05:09 (local time); recognised language: x --&gt;y\n\n");
}

TEST(SubtitleFormats, CueTextIsEscapedAsEachFormatNeeds) {
  // The second line holds a blank line and a tab; each run of white space must come out as one
  // space, since a blank line inside a cue would end it.
  const Cue cue{1500, 4250, {"a <b> & c --> d", "second\n\nline\twith tab"}};
  EXPECT_EQ(WebVttCue(cue),
            "00:00:01.500 --> 00:00:04.250\na &lt;b&gt; &amp; c --&gt; d\nsecond line with tab\n\n");
  EXPECT_EQ(SrtCue(3, cue), "3\n00:00:01,500 --> 00:00:04,250\na <b> & c -- > d\nsecond line with tab\n\n");
}

TEST(SubtitleFormats, ACueWithoutTextIsNotWritten) {
  // One line is empty and the other only white space. Neither leaves text, so not even the number
  // or the timing line may appear.
  const Cue cue{0, 1000, {"", " \n "}};
  EXPECT_EQ(WebVttCue(cue), "");
  EXPECT_EQ(SrtCue(1, cue), "");
}

TEST(SubtitleFormats, LostReportsNote) {
  EXPECT_EQ(WebVttLostReportsNote(1), "NOTE 1 text report was lost here: what was said in it is missing\n\n");
  EXPECT_EQ(WebVttLostReportsNote(3), "NOTE 3 text reports were lost here: what was said in them is missing\n\n");
}

}  // namespace
}  // namespace rvx::transcript
