/*
 * Runs ObsCaptions against a scripted OBS WebSocket server in the test process and checks what
 * reached the server, the log, the status and the recordings' side. The fixture writes the
 * server's port where the captions look for OBS's settings, and Report collects their callbacks,
 * which come from other threads. So each test makes one step, waits until its effect shows in
 * Report or on the server, and compares whole lists at the end. RecordingPairPlaceOf is tested on
 * its own, with lambdas in place of the disk.
 */
#include "keeper/obs/obs_captions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "testing/obs_server_for_tests.h"
#include "testing/temporary_folder.h"

namespace rvx {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using transcript::ReportedResult;
using transcript::TextReport;

bool WaitUntil(const std::function<bool()>& condition) { return ObsServerForTests::WaitUntil(condition); }

// What the captions told the keeper's report, and the recordings they handed on.
class Report : public RecordingTranscripts {
 public:
  // The callbacks keep a pointer to this Report, so it must outlive the ObsCaptions that calls
  // them. It does: it belongs to the fixture, while the captions are a local of the test's body.
  ObsCaptionsReport Callbacks() {
    return {[this](std::string_view line) { Add(log_, std::string(line)); },
            [this](const std::string& link, const std::string& notCarried) {
              Add(status_, link + "|" + notCarried);
            }};
  }
  void BeginRecording(const RecordingPairPlace& place) override {
    // The suffix puts movedAside into the same string as the place, so one list comparison covers
    // both.
    Add(recordings_, "begin " + place.folder + place.stem + (place.movedAside ? " aside" : ""));
  }
  void EndRecording() override { Add(recordings_, "end"); }

  std::vector<std::string> log() const { return Copy(log_); }
  std::vector<std::string> recordings() const { return Copy(recordings_); }
  // The latest status only, as "link|notCarried": "connected|" while nothing is held back,
  // "connected|ja" while Japanese is. Empty until the first report.
  std::string status() const {
    const auto all = Copy(status_);
    return all.empty() ? "" : all.back();
  }

 private:
  void Add(std::vector<std::string>& to, std::string what) {
    std::lock_guard lock(mutex_);
    to.push_back(std::move(what));
  }
  // Copies under the lock, as the captions' threads may append while a test is comparing.
  std::vector<std::string> Copy(const std::vector<std::string>& from) const {
    std::lock_guard lock(mutex_);
    return from;
  }
  mutable std::mutex mutex_;
  std::vector<std::string> log_, status_, recordings_;
};

class ObsCaptionsTest : public ::testing::Test {
 protected:
  // An empty password goes into the settings file, and the time limit and the retry interval are
  // short so that a lost connection shows within a test's wait.
  std::unique_ptr<ObsCaptions> Start(const ObsServerForTests& server, const std::string& language,
                                     bool withRecordings = false) {
    WriteObsWebSocketConfigForTests(obsFolder_.path().string(), true, server.port(), "");
    ObsCaptionsSetup setup;
    setup.order = {true, obsFolder_.path().string(), language};
    setup.connection.exchangeLimit = 1000ms;
    setup.connection.retryInterval = 200ms;
    if (withRecordings) setup.recordings = &report_;
    // Joining an empty name gives the path its trailing separator, which transcriptFolder has to
    // end in.
    setup.transcriptFolder = (transcripts_.path() / "").string();
    return std::make_unique<ObsCaptions>(setup, report_.Callbacks());
  }

  static TextReport Results(std::vector<ReportedResult> results) { return {std::move(results)}; }

  TemporaryFolderForTests obsFolder_;
  TemporaryFolderForTests transcripts_;
  Report report_;
};

// Each final goes out once, fitted to CEA-608, at once; interim results never; a page's next
// recognizer counts from 0 again; the connection is in the log once and in the status.
TEST_F(ObsCaptionsTest, EachFinalGoesToTheStreamOnceAndAtOnce) {
  ObsServerForTests server({.streaming = true});
  const auto captions = Start(server, "en");
  ASSERT_TRUE(WaitUntil([&] { return report_.status() == "connected|"; }));
  // "connected" is reported before the stream's state is asked for, and captions are taken only
  // once OBS has said that it streams. Hence the wait for the request as well.
  ASSERT_TRUE(WaitUntil([&] { return !server.requestTypes().empty(); }));  // GetStreamStatus

  const auto sent = std::chrono::steady_clock::now();
  captions->OnText("page", Results({{0, "hello", false}}));
  // The same final at index 0 comes in two reports running, as a recognizer repeats its results;
  // only index 1 is new in the second. The Japanese characters have no place in CEA-608 and are
  // left out, with the space before them.
  captions->OnText("page", Results({{0, "Hello café 日本", true}, {1, "wor", false}}));
  captions->OnText("page", Results({{0, "Hello café 日本", true}, {1, "world", true}}));  // 0 again
  ASSERT_TRUE(WaitUntil([&] { return server.captions().size() >= 2; }));
  // The page's end forgets its last final. Without it, "again" at index 0 would count as one
  // already taken, since index 1 was the last.
  captions->OnEnded("page");
  captions->OnText("page", Results({{0, "again", true}}));
  ASSERT_TRUE(WaitUntil([&] { return server.captions().size() >= 3; }));
  // Time for a caption too many to arrive, so that the exact list below would show it.
  std::this_thread::sleep_for(300ms);

  const auto got = server.captions();
  std::vector<std::string> texts;
  for (const auto& caption : got) texts.push_back(caption.text);
  EXPECT_THAT(texts, ElementsAre("Hello café", "world", "again"));
  // The first went out at once; the next kept the first up a second.
  EXPECT_LT(got[0].received - sent, 300ms);
  // Slightly under the second, because arrival times vary: a first caption arriving 60 ms after it
  // was sent and a second arriving 10 ms after give a gap of 950 ms.
  EXPECT_GE(got[1].received - got[0].received, 900ms);
  EXPECT_THAT(report_.log(), ElementsAre("OBS: connected"));
}

// Speech CEA-608 cannot carry sends nothing, and the status says so while OBS streams only.
TEST_F(ObsCaptionsTest, ALanguageCea608CannotCarrySendsNothingAndTheStatusSaysSoWhileStreaming) {
  // The stream starts only after the connection is up, so the status is seen both without and with
  // the language.
  ObsServerForTests server({.streaming = false});
  const auto captions = Start(server, "ja");
  ASSERT_TRUE(WaitUntil([&] { return report_.status() == "connected|"; }));
  server.SetStreaming(true);
  ASSERT_TRUE(WaitUntil([&] { return report_.status() == "connected|ja"; }));
  // The "abc" could be carried by itself; the test expects the language to decide, not the single
  // characters.
  captions->OnText("page", Results({{0, "こんにちは abc", true}}));
  server.SetStreaming(false);
  // "connected|ja" was seen just before, so this can only be a newer report, made after the stream
  // stopped.
  ASSERT_TRUE(WaitUntil([&] { return report_.status() == "connected|"; }));
  EXPECT_TRUE(server.captions().empty());
  std::vector<std::string> types = server.requestTypes();
  EXPECT_EQ(std::count(types.begin(), types.end(), "SendStreamCaption"), 0);
}

// A recording's pair goes beside it, or to the transcript folder when its folder takes no
// files; it ends with the recording, with the connection, and with the captions.
TEST_F(ObsCaptionsTest, ARecordingBeginsAndEndsItsPair) {
  TemporaryFolderForTests recordings;
  const std::string folder = (recordings.path() / "").string();
  // This folder is never created, so no file can be made in it and the pair has to go to the
  // transcript folder.
  const std::string missing = (recordings.path() / "gone" / "").string();
  const std::string aside = (transcripts_.path() / "").string();
  auto server = std::make_unique<ObsServerForTests>(ObsServerScript{.streaming = true});
  auto captions = Start(*server, "en", true);
  ASSERT_TRUE(WaitUntil([&] { return report_.status() == "connected|"; }));

  server->SendRecordState(true, "OBS_WEBSOCKET_OUTPUT_STARTED", folder + "2027-01-04 10-00-00.mkv");
  ASSERT_TRUE(WaitUntil([&] { return report_.recordings().size() == 1; }));
  server->SendRecordState(false, "OBS_WEBSOCKET_OUTPUT_STOPPED", folder + "2027-01-04 10-00-00.mkv");
  server->SendRecordState(true, "OBS_WEBSOCKET_OUTPUT_STARTED", missing + "second.mp4");
  // Three entries: the first pair's begin and end, then the second pair's begin.
  ASSERT_TRUE(WaitUntil([&] { return report_.recordings().size() == 3; }));
  // No stop event is sent for the second recording; losing the connection alone has to end its
  // pair.
  server.reset();  // OBS closes
  ASSERT_TRUE(WaitUntil([&] { return report_.recordings().size() == 4; }));
  // Destroying the captions would end an open pair. This one has ended already, so the list must
  // stay at four entries, without a second "end".
  captions.reset();
  EXPECT_THAT(report_.recordings(),
              ElementsAre("begin " + folder + "2027-01-04 10-00-00", "end", "begin " + aside + "second aside", "end"));
  const std::vector<std::string> log = report_.log();
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const std::string& line) {
    return line == "OBS: the recording's folder cannot be written; its transcript goes to " + aside +
                       "second.vtt and .srt";
  }));
  // The probe left nothing behind.
  EXPECT_TRUE(std::filesystem::is_empty(recordings.path()));
}

TEST(RecordingPairPlace, IsBesideTheRecordingUnderItsName) {
  const auto yes = [](const std::string&) { return true; };
  // Only the last extension is cut off ("a.b.mp4" gives "a.b"), and both kinds of slash separate
  // folders, whatever the platform.
  EXPECT_EQ(RecordingPairPlaceOf("/v/rec 1.mkv", "/t/", yes), (RecordingPairPlace{"/v/", "rec 1"}));
  EXPECT_EQ(RecordingPairPlaceOf("C:\\Videos\\a.b.mp4", "/t/", yes), (RecordingPairPlace{"C:\\Videos\\", "a.b"}));
  EXPECT_EQ(RecordingPairPlaceOf("/v/noext", "/t/", yes), (RecordingPairPlace{"/v/", "noext"}));
  EXPECT_EQ(RecordingPairPlaceOf("/v/rec.mkv", "/t/", [](const std::string&) { return false; }),
            (RecordingPairPlace{"/t/", "rec", true}));
  // No place without a file name, nor, as the last case shows, for a bare name without a folder.
  EXPECT_FALSE(RecordingPairPlaceOf("", "/t/", yes));
  EXPECT_FALSE(RecordingPairPlaceOf("/v/", "/t/", yes));
  EXPECT_FALSE(RecordingPairPlaceOf("rec.mkv", "/t/", yes));
}

}  // namespace
}  // namespace rvx
