// The transcript's pair of files through the platform's file calls, on Linux and under Wine.
#include "keeper/transcript/transcript_files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "keeper/transcript/transcript.h"
#include "testing/file_bytes.h"
#include "testing/temporary_folder.h"

namespace rvx::transcript {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

constexpr LocalTime kStart{2027, 1, 4, 7, 5, 9};
constexpr const char* kStem = "RVX-captions_2027-01-04_07-05-09";

Cue CueOf(Millis start, Millis end, std::string text) { return {start, end, {std::move(text)}}; }

std::vector<TranscriptEntry> Cues(std::initializer_list<Cue> cues) { return {cues.begin(), cues.end()}; }

// Spelled out by hand and not taken from the writer, so a change of the file format shows up here.
// It has to stay in step with kStart and with the language in Pair().
std::string Header() {
  return "WEBVTT\n\nNOTE Captions started 2027-01-04 07:05:09 (local time); recognised language: en-US\n\n";
}

struct TranscriptFilesTest : ::testing::Test {
  // Neither this nor Pair() makes the folder: it does not exist until the writer creates it or a
  // test puts something in its place.
  std::string Path(const std::string& name) const { return (folder.path() / "Transcripts" / name).string(); }
  TranscriptPair Pair() const { return {(folder.path() / "Transcripts").string(), "", kStart, "en-US", 0}; }
  TemporaryFolderForTests folder;
};

// Drives a real Transcript over the files with a clock the test sets itself, so each time in the
// expected text follows from the reports' times.
TEST_F(TranscriptFilesTest, HoldTheScriptsCuesByteForByteAsTheyClose) {
  Millis now = 0;
  TranscriptFiles files(Pair());
  Transcript transcript(files, [&] { return now; });
  // Moves the clock in steps of at most one tick interval and ticks at each step, as a running
  // keeper would. The last step is cut short by std::min, so the clock ends exactly on the time
  // asked for.
  auto at = [&](Millis time) {
    while (now < time) {
      now = std::min(now + Transcript::kTickInterval, time);
      transcript.Tick();
    }
  };
  const std::string vtt = Path(std::string(kStem) + ".vtt");
  const std::string srt = Path(std::string(kStem) + ".srt");
  // No text has been reported yet: the pair already exists, with the WebVTT header in one file and
  // nothing in the other.
  EXPECT_EQ(ReadBytes(vtt), Header());
  EXPECT_EQ(ReadBytes(srt), "");
  EXPECT_EQ(files.Status().fileName, kStem);
  EXPECT_EQ(files.Status().path, Path(kStem));
  EXPECT_EQ(files.Status().problem, "");
  EXPECT_THAT(transcript.TakeLogLines(), ElementsAre(HasSubstr(kStem)));

  // The cue starts at the interim report (1000) and ends at the final one (2000). The tab of the
  // final text becomes a space, and &, < and > are escaped for WebVTT but stay plain in SRT.
  const std::string cue1 = "00:00:01.000 --> 00:00:02.000\nHello, world &amp; &lt;friends&gt;\n\n";
  const std::string srt1 = "1\n00:00:01,000 --> 00:00:02,000\nHello, world & <friends>\n\n";
  at(1000);
  transcript.OnTextReport({{{0, "Hello", false}}, false});
  at(2000);
  transcript.OnTextReport({{{0, "Hello, world\t& <friends>", true}}, false});
  at(3000);
  EXPECT_EQ(ReadBytes(vtt), Header()) << "the cue may still take the next final";
  at(4000);
  EXPECT_EQ(ReadBytes(vtt), Header() + cue1);
  EXPECT_EQ(ReadBytes(srt), srt1);

  // An arrow inside the text would read as a timing line, so WebVTT gets --&gt; and SRT gets a
  // space inside it. This cue and the third have a final report only, and both last 834 ms
  // although their texts differ in length.
  at(5000);
  transcript.OnTextReport({{{1, "second --> line", true}}, false});
  at(7000);
  // The loss becomes a NOTE in the WebVTT file alone. It takes no cue number: the SRT file goes on
  // from 2 to 3.
  transcript.OnReportsLost(2);
  at(8000);
  transcript.OnTextReport({{{2, "third", true}}, false});
  // The clock is set without a tick, so it is Finish that writes the cue still open. That cue ends
  // at 8834, later than the 8500 at which the transcript finishes.
  now = 8500;
  transcript.Finish();
  EXPECT_EQ(ReadBytes(vtt), Header() + cue1 +
                                "00:00:05.000 --> 00:00:05.834\nsecond --&gt; line\n\n"
                                "NOTE 2 text reports were lost here: what was said in them is missing\n\n"
                                "00:00:08.000 --> 00:00:08.834\nthird\n\n");
  EXPECT_EQ(ReadBytes(srt), srt1 +
                                "2\n00:00:05,000 --> 00:00:05,834\nsecond -- > line\n\n"
                                "3\n00:00:08,000 --> 00:00:08,834\nthird\n\n");
}

TEST_F(TranscriptFilesTest, ASecondStartInTheSameSecondGetsAPairOfItsOwn) {
  TranscriptFiles first(Pair());
  first.Write(Cues({CueOf(0, 1000, "first")}), 1000);
  // A file of the next name, alone, takes that name too.
  WriteBytes(Path(std::string(kStem) + "-2.srt"), "someone's own\n");
  TranscriptFiles second(Pair());
  second.Write(Cues({CueOf(0, 1000, "second")}), 1000);
  EXPECT_EQ(first.Status().fileName, kStem);
  // The plain stem is taken by the first pair and -2 by the lone .srt file. A name counts as free
  // only when neither extension exists, so no -2.vtt is made beside the other file.
  EXPECT_EQ(second.Status().fileName, std::string(kStem) + "-3");
  EXPECT_EQ(ReadBytes(Path(std::string(kStem) + ".srt")), "1\n00:00:00,000 --> 00:00:01,000\nfirst\n\n");
  EXPECT_EQ(ReadBytes(Path(std::string(kStem) + "-2.srt")), "someone's own\n");
  EXPECT_FALSE(fs::exists(Path(std::string(kStem) + "-2.vtt")));
  EXPECT_EQ(ReadBytes(Path(std::string(kStem) + "-3.srt")), "1\n00:00:00,000 --> 00:00:01,000\nsecond\n\n");
  EXPECT_EQ(ReadBytes(Path(std::string(kStem) + "-3.vtt")), Header() + "00:00:00.000 --> 00:00:01.000\nsecond\n\n");
}

TEST_F(TranscriptFilesTest, ANamedPairBesideARecordingIsTimedFromItsOwnStart) {
  const std::string recordings = (folder.path() / "Videos" / "stream").string();
  // The last field, 5000, is where the pair's time begins. The cue of 1000 to 2000 ended before it
  // and is left out, 4500 to 6000 is cut to 0 to 1000, and 7000 to 8000 becomes 2000 to 3000.
  // Numbering starts at 1 with the first cue written.
  TranscriptFiles files({recordings, "2027-01-04 evening", {2027, 1, 4, 19, 0, 0}, "ja-JP", 5000});
  files.Write(Cues({CueOf(1000, 2000, "before the recording"), CueOf(4500, 6000, "across its start"),
                    CueOf(7000, 8000, "in it")}),
              8000);
  EXPECT_EQ(files.Status().fileName, "2027-01-04 evening");
  EXPECT_EQ(ReadBytes(fs::path(recordings) / "2027-01-04 evening.vtt"),
            "WEBVTT\n\nNOTE Captions started 2027-01-04 19:00:00 (local time); recognised language: ja-JP\n\n"
            "00:00:00.000 --> 00:00:01.000\nacross its start\n\n00:00:02.000 --> 00:00:03.000\nin it\n\n");
  EXPECT_EQ(ReadBytes(fs::path(recordings) / "2027-01-04 evening.srt"),
            "1\n00:00:00,000 --> 00:00:01,000\nacross its start\n\n2\n00:00:02,000 --> 00:00:03,000\nin it\n\n");
}

TEST_F(TranscriptFilesTest, AFolderThatCannotBeMadeStopsTheTranscriptUntilItCanBe) {
  const std::string blocked = (folder.path() / "Transcripts").string();
  // A plain file of that name makes the folder impossible to create without relying on
  // permissions.
  WriteBytes(blocked, "a file where the folder should be\n");
  TranscriptFiles files(Pair());
  files.Write(Cues({CueOf(0, 1000, "one")}), 1000);
  const std::string problem = files.Status().problem;
  EXPECT_THAT(problem, HasSubstr("The transcript stopped: Cannot create the folder " + blocked));
  EXPECT_THAT(problem, HasSubstr("The captions go on"));
  EXPECT_THAT(problem, HasSubstr("choose another transcript folder"));
  EXPECT_THAT(files.TakeLogLines(), ElementsAre(problem));

  // The same failure is logged once; the cues closed meanwhile are kept.
  files.Write(Cues({CueOf(2000, 3000, "two")}), 7000);
  EXPECT_THAT(files.TakeLogLines(), IsEmpty());
  fs::remove(blocked);
  files.Write(Cues({CueOf(4000, 5000, "three")}), 8000);
  EXPECT_FALSE(fs::exists(blocked)) << "no try before the retry interval is over";
  // A Write without entries is enough to start the retry. The three cues come out with their own
  // times and in order, numbered as if writing had never stopped.
  files.Write({}, 12'000);
  EXPECT_EQ(files.Status().problem, "");
  EXPECT_THAT(files.TakeLogLines(), ElementsAre(HasSubstr("writing"), HasSubstr("written again")));
  EXPECT_EQ(ReadBytes(Path(std::string(kStem) + ".srt")),
            "1\n00:00:00,000 --> 00:00:01,000\none\n\n2\n00:00:02,000 --> 00:00:03,000\ntwo\n\n"
            "3\n00:00:04,000 --> 00:00:05,000\nthree\n\n");
}

TEST_F(TranscriptFilesTest, KeepsTheNewestCuesUpToItsBoundWhileStoppedAndNotesTheRest) {
  const std::string blocked = (folder.path() / "Transcripts").string();
  WriteBytes(blocked, "");
  TranscriptFiles files(Pair());
  // Three cues more than the bound, so the oldest three (i = 0 to 2) are given up. The oldest kept
  // is i = 3, which starts at 6000 and is called cue 4.
  const std::size_t extra = 3;
  for (std::size_t i = 0; i < TranscriptFiles::kPendingCueBound + extra; ++i) {
    const Millis start = static_cast<Millis>(i) * 2000;
    files.Write(Cues({CueOf(start, start + 1000, "cue " + std::to_string(i + 1))}), start + 1000);
  }
  fs::remove(blocked);
  // Far later than the last cue's end, so the retry is surely due.
  files.Write({}, 100'000'000);
  EXPECT_THAT(files.TakeLogLines(), ElementsAre(HasSubstr("stopped"), HasSubstr("writing"),
                                                HasSubstr("3 cues closed meanwhile were more than it keeps")));
  const std::string vtt = ReadBytes(Path(std::string(kStem) + ".vtt"));
  EXPECT_EQ(vtt.substr(0, Header().size() + 100),
            (Header() + "NOTE 3 cues were lost here: the transcript could not be written for a while\n\n"
                        "00:00:06.000 --> 00:00:07.000\ncue 4\n\n")
                .substr(0, Header().size() + 100));
  // Lost cues take no numbers: cue 4 is number 1 in the file.
  const std::string srt = ReadBytes(Path(std::string(kStem) + ".srt"));
  EXPECT_EQ(srt.substr(0, 34), "1\n00:00:06,000 --> 00:00:07,000\ncu");
  // With a bound of 2000 the last cue is i = 2002: it starts at 4,004,000 ms, which is 01:06:44,
  // and is number 2000 in the file.
  const std::string last = "\n\n2000\n01:06:44,000 --> 01:06:45,000\ncue 2003\n\n";
  EXPECT_TRUE(srt.ends_with(last)) << srt.substr(srt.size() - std::min(srt.size(), last.size()));
}

TEST_F(TranscriptFilesTest, AFileRemovedWhileWrittenIsBegunAgainWhole) {
  TranscriptFiles files(Pair());
  files.Write(Cues({CueOf(0, 1000, "one")}), 1000);
  // The folder goes too, so the next Write has to make it again before the files.
  fs::remove_all(folder.path() / "Transcripts");
  files.Write(Cues({CueOf(2000, 3000, "two")}), 3000);
  EXPECT_EQ(files.Status().problem, "");
  EXPECT_EQ(ReadBytes(Path(std::string(kStem) + ".vtt")), Header() + "00:00:02.000 --> 00:00:03.000\ntwo\n\n");
  // The new files hold only what closed after the removal. The WebVTT file gets its header again,
  // while the SRT numbering goes on at 2. Each of the two files logs its own new beginning.
  EXPECT_EQ(ReadBytes(Path(std::string(kStem) + ".srt")), "2\n00:00:02,000 --> 00:00:03,000\ntwo\n\n");
  EXPECT_THAT(files.TakeLogLines(), ElementsAre(HasSubstr("writing"), HasSubstr("begun again"), HasSubstr("begun again")));
}

}  // namespace
}  // namespace rvx::transcript
