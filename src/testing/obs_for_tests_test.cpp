// Debian's real OBS, driven through its WebSocket server: captions sent while it streams reach
// the stream as CEA-608, and a recording it makes is announced with its file. This shows that the
// fixture and the stream's caption reader work, for the tests of RVX's OBS captions.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "testing/obs_for_tests.h"
#include "testing/obs_websocket_for_tests.h"
#include "testing/stream_captions.h"
#include "testing/temporary_folder.h"

namespace rvx::testing {
namespace {

using Output = ObsOutputEvent::Output;
constexpr const char* kStarted = "OBS_WEBSOCKET_OUTPUT_STARTED";
constexpr const char* kStopped = "OBS_WEBSOCKET_OUTPUT_STOPPED";

std::string Contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string Shown(const std::vector<StreamCaption>& captions) {
  std::string shown;
  for (const StreamCaption& caption : captions)
    shown += std::to_string(caption.milliseconds) + " ms: \"" + caption.text + "\"\n";
  return shown;
}

TEST(RealObs, CaptionsSentWhileStreamingReachTheStreamInOrderASecondApart) {
  if (const std::string missing = ObsForTests::Missing(); !missing.empty()) GTEST_SKIP() << missing;
  TemporaryFolderForTests folder;
  ObsForTests obs(folder.path());
  ObsWebSocketForTests client(obs.port(), obs.password());

  // Not streaming yet: OBS refuses a caption, as RVX must expect.
  EXPECT_EQ(client.SendStreamCaption("Too early").code, kObsOutputNotRunning);

  ASSERT_EQ(client.Request("StartStream").code, kObsRequestSuccess) << obs.LogTail();
  client.WaitForOutput(Output::Stream, kStarted);
  client.WaitForStreamFrames();
  // Plain ASCII, basic-set accents (é, ñ), extended ones (ü, ï, ß) and punctuation.
  const std::vector<std::string> texts = {"Mixed café one", "Señor two, please", "Grüße three",
                                          "naïve four?", "Five: 100% done!"};
  const auto interval = std::chrono::milliseconds(1000);
  auto next = std::chrono::steady_clock::now();
  std::vector<std::chrono::steady_clock::time_point> sent;
  std::vector<std::int64_t> streamTimeSent;
  for (const std::string& text : texts) {
    std::this_thread::sleep_until(next);
    streamTimeSent.push_back(client.StreamDuration());
    sent.push_back(std::chrono::steady_clock::now());
    const ObsResponse answer = client.SendStreamCaption(text);
    EXPECT_EQ(answer.code, kObsRequestSuccess) << text << ": " << answer.comment;
    next += interval;
  }
  // A second more, so that the last caption is written before the stream ends.
  std::this_thread::sleep_until(next);
  ASSERT_EQ(client.Request("StopStream").code, kObsRequestSuccess);
  client.WaitForOutput(Output::Stream, kStopped);

  const std::vector<StreamCaption> captions = StreamCaptionsOfFlv(Contents(obs.StreamFile()));
  std::vector<std::string> seen;
  for (const StreamCaption& caption : captions) seen.push_back(caption.text);
  ASSERT_EQ(seen, texts) << Shown(captions);
  // Each caption goes on a frame the encoder puts out after it came: at about the stream's time
  // when it was sent (0-170 ms later seen, also on a loaded machine), and the gaps in stream time
  // are those between the sendings, give or take the encoder's uneven output (up to 170 ms seen).
  std::string lateness, gaps;
  for (std::size_t i = 0; i < captions.size(); ++i) {
    const std::int64_t late = captions[i].milliseconds - streamTimeSent[i];
    lateness += " " + std::to_string(late);
    EXPECT_GE(late, -300) << texts[i] << "\n" << Shown(captions);
    EXPECT_LE(late, 800) << texts[i] << "\n" << Shown(captions);
    if (i == 0) continue;
    const auto streamGap = captions[i].milliseconds - captions[i - 1].milliseconds;
    const auto sentGap =
        std::chrono::duration_cast<std::chrono::milliseconds>(sent[i] - sent[i - 1]).count();
    gaps += " " + std::to_string(streamGap) + "/" + std::to_string(sentGap);
    EXPECT_NEAR(streamGap, sentGap, 400) << "between \"" << texts[i - 1] << "\" and \""
                                         << texts[i] << "\"\n" << Shown(captions);
  }
  std::cout << "Captions' stream time after the stream's time at their sending (ms):" << lateness
            << "\nGaps in stream time / between the sendings (ms):" << gaps << "\n";
}

TEST(RealObs, ARecordingIsAnnouncedWithItsFileInTheRecordingFolder) {
  if (const std::string missing = ObsForTests::Missing(); !missing.empty()) GTEST_SKIP() << missing;
  TemporaryFolderForTests folder;
  ObsForTests obs(folder.path());
  ObsWebSocketForTests client(obs.port(), obs.password());

  ASSERT_EQ(client.Request("StartRecord").code, kObsRequestSuccess) << obs.LogTail();
  const ObsOutputEvent started = client.WaitForOutput(Output::Record, kStarted);
  EXPECT_TRUE(started.outputActive);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  ASSERT_EQ(client.Request("StopRecord").code, kObsRequestSuccess);
  const ObsOutputEvent stopped = client.WaitForOutput(Output::Record, kStopped);
  EXPECT_FALSE(stopped.outputActive);

  const std::filesystem::path file = stopped.outputPath;
  EXPECT_EQ(file.parent_path(), obs.recordingFolder()) << stopped.outputPath;
  EXPECT_EQ(file.extension(), ".mkv");
  ASSERT_TRUE(std::filesystem::is_regular_file(file)) << stopped.outputPath;
  EXPECT_GT(std::filesystem::file_size(file), 0u);
  EXPECT_EQ(started.outputPath, stopped.outputPath) << "OBS 29 names the file when it starts";
}

}  // namespace
}  // namespace rvx::testing
