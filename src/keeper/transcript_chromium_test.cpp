// The transcript with Debian's Chromium under Xvfb, started by "RVX -auto": a caption page whose
// recognizer is driven by a script (started through the hooked start(), then given interim and
// final results at known times, since the speech service is not reachable here), and the files
// the keeper writes as the captions run.
#include <signal.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "keeper/watch/page_observer.h"
#include "testing/caption_page_server.h"
#include "testing/covered_caption_window.h"
#include "testing/ffmpeg_subtitles.h"
#include "testing/keeper_program_fixture.h"
#include "testing/scripted_recognizer.h"

namespace rvx {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::testing::ElementsAre;

// The script's phrases: when the page sends each result (ms from its first), its index, its text
// and whether it is final. The last phrase never becomes final: the recognizer ends at kEndAt.
struct Said {
  int at;
  int index;
  const char* text;
  bool isFinal;
};
constexpr Said kScript[] = {
    {0, 0, "good", false},
    {200, 0, "good morning", false},
    {1000, 0, "good morning everyone.", true},
    {3500, 1, "this is", false},
    {4000, 1, "this is RVX", false},
    {4500, 1, "this is RVX speaking.", true},
    {8000, 2, "never final", false},
};
constexpr int kEndAt = 9000;

// The page: its own recognizer is never started; a scripted one is, through the hooked start(),
// once the observer is in. The real recognizer's own error and end (it has no speech service)
// never reach the observer: the script says when it ends. Each final, and the end, is reported to
// the server as it is sent.
std::string ScriptedPage() {
  std::string says;
  for (const Said& said : kScript)
    says += "  at(" + std::to_string(said.at) + ", () => say(" + std::to_string(said.index) + ", '" + said.text +
            "', " + (said.isFinal ? "true" : "false") + "));\n";
  return rvx::testing::ScriptedRecognizerScript() + R"JS(
recognition.start = () => {};
onceObserved(() => {
  const recognizer = new webkitSpeechRecognition();
  for (const type of ['error', 'end'])
    recognizer.addEventListener(type, (event) => { if (event.isTrusted) event.stopImmediatePropagation(); });
  recognizer.start();
  const say = sayTo(recognizer, (index) => fetch('/report?final-' + index));
  const begin = performance.now() + 500;
  const at = (ms, what) => setTimeout(what, Math.max(0, begin + ms - performance.now()));
)JS" + says + "  at(" + std::to_string(kEndAt) + R"JS(, () => { recognizer.dispatchEvent(new Event('end')); fetch('/report?end'); });
});
)JS";
}

struct FileCue {
  long long start, end;  // ms
  std::string text;      // its lines joined by "|"
};

long long Millis(const std::smatch& m, int first) {
  return ((std::stoll(m[first]) * 60 + std::stoll(m[first + 1])) * 60 + std::stoll(m[first + 2])) * 1000 +
         std::stoll(m[first + 3]);
}

// The cues of a WebVTT or SRT file (its notes and numbers skipped).
std::vector<FileCue> CuesOf(const std::string& text) {
  static const std::regex timing(R"((\d\d):(\d\d):(\d\d)[.,](\d\d\d) --> (\d\d):(\d\d):(\d\d)[.,](\d\d\d))");
  std::vector<FileCue> cues;
  std::istringstream lines(text);
  std::string line;
  std::smatch m;
  while (std::getline(lines, line)) {
    if (!std::regex_match(line, m, timing)) continue;
    FileCue cue{Millis(m, 1), Millis(m, 5), ""};
    while (std::getline(lines, line) && !line.empty()) cue.text += (cue.text.empty() ? "" : "|") + line;
    cues.push_back(cue);
  }
  return cues;
}

class TranscriptChromiumTest : public KeeperProgramTest {
 protected:
  void SetUp() override {
    if (!fs::exists("/usr/bin/chromium")) GTEST_SKIP() << "chromium is not installed";
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "needs an X display (make test runs it under Xvfb)";
    KeeperProgramTest::SetUp();
    environment.Set("LANGUAGE", "en");
    server = std::make_unique<testing::CaptionPageServer>();
    browser = testing::WriteCaptionsChromium(scratch.path(), "http://127.0.0.1:" + std::to_string(server->port()));
  }

  void TearDown() override {
    if (!server) return;
    KeeperProgramTest::TearDown();
    testing::EndProfileProcesses(dataFolder + "Profile");
  }

  void StartCaptions(const std::string& settings) {
    server->SetPage(ScriptedPage());
    std::ofstream(app / "RVX.ini", std::ios::binary)
        << "[Auto]\r\nUseAppMode=1\r\nGoogleChrome=" << browser << "\r\n" << settings
        << "\r\n[Pages]\r\nTextHost=captions.test\r\n";
    const Outcome run = RunAuto();
    ASSERT_EQ(run.status, 0) << run.errors;
  }

  bool Reported(const std::string& report) {
    for (const std::string& query : server->reports())
      if (query == report) return true;
    return false;
  }

  // The pair's files in the data folder's "Transcripts", once there is one.
  std::vector<fs::path> Files() const {
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(app / "Transcripts", error)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
  }

  std::string Log() const { return ReadText(app / "RVX-captions.log"); }

  std::unique_ptr<testing::CaptionPageServer> server;
  std::string browser;
};

// "Transcript=1" alone: a keeper that only watches writes the pair, each cue as the script said
// it (texts exactly, times within 150 ms of the script's relative to the first), a final within
// 2.5 s of its being said, and a keeper killed leaves files a standard parser reads.
TEST_F(TranscriptChromiumTest, TheFilesHoldTheScriptsCuesAsTheyAreSaid) {
  StartCaptions("KeepRunning=0\r\nTranscript=1\r\n");
  ASSERT_TRUE(Within(60000ms, [&] { return Reported("final-0"); })) << Log();
  const auto said = std::chrono::steady_clock::now();
  ASSERT_TRUE(Within(10000ms, [&] {
    const std::vector<fs::path> files = Files();
    return files.size() == 2 && ReadText(files[1]).find("good morning everyone.") != std::string::npos;
  })) << Log();
  const auto took = std::chrono::steady_clock::now() - said;
  EXPECT_LT(took, 2500ms) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count();

  ASSERT_TRUE(Within(30000ms, [&] { return Reported("end"); })) << Log();
  ASSERT_TRUE(Within(10000ms, [&] { return CuesOf(ReadText(Files()[1])).size() == 3; })) << ReadText(Files()[1]);
  const std::vector<fs::path> files = Files();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_TRUE(std::regex_match(files[0].filename().string(),
                               std::regex(R"(RVX-captions_\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\.srt)")))
      << files[0];
  EXPECT_EQ(files[1].extension(), ".vtt");
  const std::string vtt = ReadText(files[1]);
  EXPECT_EQ(vtt.rfind("WEBVTT", 0), 0u);
  EXPECT_NE(vtt.find("ja"), std::string::npos) << "the recognised language in its note";
  EXPECT_EQ((fs::status(files[1]).permissions() & fs::perms::all), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ((fs::status(app / "Transcripts").permissions() & fs::perms::all), fs::perms::owner_all);

  // The script's phrases: each from its first result to its final (the last to its last text,
  // lengthened to the least time on screen), relative to the first.
  const struct { long long start, end; const char* text; } expected[] = {
      {0, 1000, "good morning everyone."}, {3500, 4500, "this is RVX speaking."}, {8000, 8834, "never final"}};
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    const std::vector<FileCue> cues = CuesOf(ReadText(file));
    ASSERT_EQ(cues.size(), 3u) << ReadText(file);
    for (std::size_t i = 0; i < cues.size(); ++i) {
      EXPECT_EQ(cues[i].text, expected[i].text);
      EXPECT_NEAR(cues[i].start - cues[0].start, expected[i].start, 150) << i;
      EXPECT_NEAR(cues[i].end - cues[0].start, expected[i].end, 150) << i;
    }
  }
  EXPECT_THAT(Log(), ::testing::HasSubstr("Transcript: writing "));
  EXPECT_THAT(ReadText(app / "RVX-captions.status"), ::testing::HasSubstr("transcript=RVX-captions_"));
  // Only watched: the page was never reloaded.
  EXPECT_EQ(server->loads(), 1);

  const std::vector<pid_t> keepers = KeepersOf(dataFolder);
  ASSERT_EQ(keepers.size(), 1u);
  kill(keepers[0], SIGKILL);
  ASSERT_TRUE(Within(10000ms, [&] { return KeepersOf(dataFolder).empty(); }));
  if (!testing::FfmpegInstalled()) GTEST_SKIP() << testing::kNoFfmpeg;
  for (const fs::path& file : files) {
    int status = 0;
    const std::string srt = testing::FfmpegAsSrt(file.string(), status);
    EXPECT_EQ(status, 0) << file << ": " << srt;
    EXPECT_EQ(testing::SrtTimingLines(srt), 3u) << file << ": " << srt;
  }
}

// "Transcript=0": the same speech writes nothing.
TEST_F(TranscriptChromiumTest, WithoutTheSettingNothingIsWritten) {
  StartCaptions("KeepRunning=1\r\nTranscript=0\r\n");
  ASSERT_TRUE(Within(60000ms, [&] { return Reported("end"); })) << Log();
  std::this_thread::sleep_for(3000ms);
  EXPECT_FALSE(fs::exists(app / "Transcripts"));
  EXPECT_THAT(Log(), ::testing::Not(::testing::HasSubstr("Transcript")));
}

}  // namespace
}  // namespace rvx
