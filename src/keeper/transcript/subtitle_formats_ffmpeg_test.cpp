// The transcript's files as a standard parser reads them: Debian's ffmpeg reads both formats.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "keeper/transcript/cue_builder.h"
#include "keeper/transcript/subtitle_formats.h"
#include "testing/ffmpeg_subtitles.h"
#include "testing/temporary_folder.h"

namespace rvx::transcript {
namespace {

using testing::FfmpegAsSrt;

TEST(SubtitleFormatsInFfmpeg, BothFilesParseWithEveryCue) {
  if (!testing::FfmpegInstalled()) GTEST_SKIP() << testing::kNoFfmpeg;
  // Text that needs care in each format, Japanese split between characters, and a long final.
  CueBuilder builder;
  std::vector<Cue> cues;
  builder.OnResult(0, "line one\nline two\ttab --> <b> & more", true, 1000);
  builder.OnResult(1, "今日は晴れです。明日も晴れるでしょう。週末は雨になりそうです。", true, 4000);
  std::string words;
  for (int i = 0; i < 40; ++i) words += "word" + std::to_string(i) + " ";
  builder.OnResult(2, "", false, 5000);
  builder.OnResult(2, words, true, 20'000);
  cues = builder.Finish(30'000);
  ASSERT_GE(cues.size(), 4u);

  TemporaryFolderForTests folder;
  const std::string stem = TranscriptFileStem({2027, 1, 4, 7, 5, 9});
  std::string vtt = WebVttHeader({2027, 1, 4, 7, 5, 9}, "ja-JP");
  std::string srt;
  for (std::size_t i = 0; i < cues.size(); ++i) {
    vtt += WebVttCue(cues[i]);
    if (i == 1) vtt += WebVttLostReportsNote(2);
    srt += SrtCue(i + 1, cues[i]);
  }
  std::ofstream(folder.File(stem + ".vtt"), std::ios::binary) << vtt;
  std::ofstream(folder.File(stem + ".srt"), std::ios::binary) << srt;

  for (const char* extension : {".vtt", ".srt"}) {
    SCOPED_TRACE(extension);
    int status = 0;
    const std::string read = FfmpegAsSrt(folder.File(stem + extension), status);
    ASSERT_EQ(status, 0) << read;
    // ffmpeg writes every cue again, numbered, with the first words of each.
    EXPECT_EQ(testing::SrtTimingLines(read), cues.size()) << read;
    for (std::size_t i = 0; i < cues.size(); ++i) {
      EXPECT_NE(read.find(cues[i].lines.front().substr(0, 8)), std::string::npos) << "cue " << i + 1 << " in\n" << read;
    }
    EXPECT_NE(read.find(SubtitleTimestamp(cues[0].start, ',') + " --> "), std::string::npos) << read;
    EXPECT_NE(read.find("line two tab"), std::string::npos) << read;
  }
}

}  // namespace
}  // namespace rvx::transcript
