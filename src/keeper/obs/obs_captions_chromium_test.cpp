// The captions for OBS as a streamer runs them: "RVX -auto" with OBSCaptions=1 (and no
// KeepRunning) starts Debian's Chromium under its keeper, a scripted recognizer in the caption
// page speaks, and Debian's real OBS streams to a local listener: what reached the stream is read
// back from its CEA-608 captions. Skipped where Chromium, OBS or ffmpeg is not installed.
#include <signal.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "form/keeper_status_line.h"
#include "keeper/obs/obs_captions.h"
#include "keeper/watch/page_observer.h"
#include "testing/caption_page_server.h"
#include "testing/covered_caption_window.h"
#include "testing/keeper_program_fixture.h"
#include "testing/obs_for_tests.h"
#include "testing/obs_websocket_for_tests.h"
#include "testing/stream_captions.h"
#include "testing/scripted_recognizer.h"

namespace rvx {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using rvx::testing::ObsForTests;
using rvx::testing::ObsWebSocketForTests;
using rvx::testing::StreamCaption;
using Output = ObsOutputEvent::Output;
constexpr const char* kStarted = "OBS_WEBSOCKET_OUTPUT_STARTED";
constexpr const char* kStopped = "OBS_WEBSOCKET_OUTPUT_STOPPED";

std::string Contents(const fs::path& file) {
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

// The caption page's script: once the keeper's observer is in the page and the test has given
// its word (the page's text then holds kGo), a recognizer of the page's own says each of
// `finals` (an interim first), 2.5 s apart, and tells the test of each final at once.
std::string SpeakingPage(const std::vector<std::string>& finals) {
  std::string list;
  for (const std::string& text : finals) list += (list.empty() ? "'" : ", '") + text + "'";
  return rvx::testing::ScriptedRecognizerScript() + R"JS(
const finals = [)JS" + list + R"JS(];
const speak = () => {
  const recognizer = new webkitSpeechRecognition();
  recognizer.start();
  const say = sayTo(recognizer);
  finals.forEach((text, index) => setTimeout(() => {
    say(index, text.slice(0, 3), false);
    say(index, text, true);
    fetch('/report?final=' + index);
  }, 300 + 2500 * index));
};
const await_word = () => {
  fetch('/word/text.html').then(r => r.text()).then(t => {
    if (t.includes('GO' + '-NOW')) speak(); else setTimeout(await_word, 100);
  }, () => setTimeout(await_word, 100));
};
onceObserved(await_word);
)JS";
}

class ObsCaptionsChromiumTest : public KeeperProgramTest {
 protected:
  void SetUp() override {
    if (!fs::exists("/usr/bin/chromium")) GTEST_SKIP() << "chromium is not installed";
    if (const std::string missing = ObsForTests::Missing(); !missing.empty()) GTEST_SKIP() << missing;
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "needs an X display (make test runs it under Xvfb)";
    KeeperProgramTest::SetUp();
    environment.Set("LANGUAGE", "en");
    server = std::make_unique<rvx::testing::CaptionPageServer>();
    origin = "http://127.0.0.1:" + std::to_string(server->port());
    browser = rvx::testing::WriteCaptionsChromium(scratch.path(), origin);
    fs::create_directories(app / "Profile" / "Default");
    std::ofstream(app / "Profile" / "Default" / "Preferences")
        << R"({"profile":{"content_settings":{"exceptions":{"media_stream_mic":{")" << origin
        << R"(,*":{"setting":1}}}}}})";
  }

  void TearDown() override {
    if (!server) return;
    for (pid_t keeper : KeepersOf(dataFolder)) kill(keeper, SIGKILL);
    rvx::testing::EndProfileProcesses((app / "Profile").string());
  }

  // "RVX -auto" with the captions going to the OBS whose configuration is in obsFolder.
  void StartCaptions(const std::string& language, const fs::path& obsFolder,
                     const std::vector<std::string>& finals) {
    script = SpeakingPage(finals);
    server->SetPage(script);
    std::ofstream(app / "RVX.ini", std::ios::binary)
        << "[Auto]\r\nUseAppMode=1\r\nGoogleChrome=" << browser << "\r\nSourceLang=" << language
        << "\r\nOBSCaptions=1\r\nOBSFolder=" << obsFolder.string() << "\r\n\r\n[Pages]\r\nTextHost=captions.test\r\n";
    const Outcome run = RunAuto();
    ASSERT_EQ(run.status, 0) << run.errors;
  }
  void Speak() { server->SetPage(script + "\n// GO-NOW"); }

  std::string Status() const { return ReadText(app / "RVX-captions.status"); }
  std::string Log() const { return ReadText(app / "RVX-captions.log"); }
  bool StatusHas(const std::string& line, std::chrono::milliseconds bound) const {
    return Within(bound, [&] { return Status().find(line + "\n") != std::string::npos; });
  }
  std::size_t FinalsSaid() { return server->reports().size(); }

  std::unique_ptr<rvx::testing::CaptionPageServer> server;
  std::string origin;
  std::string browser;
  std::string script;
};

// English speech: the five finals reach the stream as its captions, in order, each within 1.5 s
// of stream time of its final; the status says OBS is connected and the log says it once.
TEST_F(ObsCaptionsChromiumTest, TheFinalsOfEnglishSpeechReachTheStreamInStepWithTheSpeech) {
  TemporaryFolderForTests obsHome;
  ObsForTests obs(obsHome.path());
  ObsWebSocketForTests client(obs.port(), obs.password());
  ASSERT_EQ(client.Request("StartStream").code, kObsRequestSuccess) << obs.LogTail();
  client.WaitForOutput(Output::Stream, kStarted);
  client.WaitForStreamFrames();

  const std::vector<std::string> finals = {"The first thing I said", "Then a second one",
                                           "Third, with a comma", "Fourth: nearly done",
                                           "And the fifth"};
  StartCaptions("en", obsHome.path() / "config" / "obs-studio", finals);
  ASSERT_TRUE(StatusHas("obs=connected", 20s)) << Status() << Log();
  Speak();
  std::vector<std::int64_t> streamTimeOfFinal;
  const bool said = Within(60s, [&] {
    while (streamTimeOfFinal.size() < FinalsSaid()) streamTimeOfFinal.push_back(client.StreamDuration());
    return streamTimeOfFinal.size() == finals.size();
  });
  ASSERT_TRUE(said) << "the page said " << FinalsSaid() << " finals\n" << Log();
  std::this_thread::sleep_for(2s);  // the last caption goes out before the stream ends
  ASSERT_EQ(client.Request("StopStream").code, kObsRequestSuccess);
  client.WaitForOutput(Output::Stream, kStopped);

  const std::vector<StreamCaption> captions = rvx::testing::StreamCaptionsOfFlv(Contents(obs.StreamFile()));
  std::vector<std::string> seen;
  for (const StreamCaption& caption : captions) seen.push_back(caption.text);
  ASSERT_EQ(seen, finals) << Shown(captions) << Log();
  std::string lateness;
  for (std::size_t i = 0; i < captions.size(); ++i) {
    const std::int64_t late = captions[i].milliseconds - streamTimeOfFinal[i];
    lateness += " " + std::to_string(late);
    EXPECT_LE(std::abs(late), 1500) << finals[i] << "\n" << Shown(captions);
  }
  std::cout << "Captions' stream time after their finals' (ms):" << lateness << "\n";
  const std::string log = Log();
  EXPECT_NE(log.find("OBS: connected"), std::string::npos) << log;
  EXPECT_EQ(log.find("OBS: connected"), log.rfind("OBS: connected")) << log;
  EXPECT_EQ(log.find("reload"), std::string::npos) << "a watch without KeepRunning reloaded:\n" << log;
}

// Japanese speech: nothing reaches the stream, and the status line says why while OBS streams.
TEST_F(ObsCaptionsChromiumTest, JapaneseSpeechSendsNothingAndTheStatusLineSaysWhy) {
  TemporaryFolderForTests obsHome;
  ObsForTests obs(obsHome.path());
  ObsWebSocketForTests client(obs.port(), obs.password());
  StartCaptions("ja", obsHome.path() / "config" / "obs-studio",
                {"\\u3053\\u3093\\u306b\\u3061\\u306f", "\\u65e5\\u672c\\u8a9e abc"});
  ASSERT_TRUE(StatusHas("obs=connected", 20s)) << Status() << Log();
  EXPECT_EQ(Status().find("obs-not-carried"), std::string::npos) << "not streaming yet";
  ASSERT_EQ(client.Request("StartStream").code, kObsRequestSuccess) << obs.LogTail();
  client.WaitForOutput(Output::Stream, kStarted);
  client.WaitForStreamFrames();
  ASSERT_TRUE(StatusHas("obs-not-carried=ja", 10s)) << Status();
  EXPECT_THAT(KeeperStatusLine(Status(), true, UiLanguage::English),
              ::testing::HasSubstr("OBS: connected \u00B7 Japanese cannot be carried by CEA-608 captions (CC): nothing is sent to OBS"));
  Speak();
  ASSERT_TRUE(Within(30s, [&] { return FinalsSaid() == 2; })) << Log();
  std::this_thread::sleep_for(2s);
  ASSERT_EQ(client.Request("StopStream").code, kObsRequestSuccess);
  client.WaitForOutput(Output::Stream, kStopped);
  ASSERT_TRUE(StatusHas("obs=connected", 10s));
  EXPECT_EQ(Status().find("obs-not-carried"), std::string::npos) << Status();
  const std::vector<StreamCaption> captions = rvx::testing::StreamCaptionsOfFlv(Contents(obs.StreamFile()));
  EXPECT_TRUE(captions.empty()) << Shown(captions);
}

// OBS's server settings as RVX reads them, in a folder of the test's: OBS's own, with the
// server turned off or the password changed as asked.
void WriteServerSettings(const fs::path& rvxObsFolder, int port, const std::string& password,
                         bool enabled = true) {
  fs::create_directories(rvxObsFolder);
  std::ofstream(rvxObsFolder / "global.ini", std::ios::trunc)
      << "[OBSWebSocket]\nServerEnabled=" << (enabled ? "true" : "false") << "\nServerPort=" << port
      << "\nAuthRequired=true\nServerPassword=" << password << "\n";
}

// OBS started after the captions, restarted, its server off, a wrong password: the captions run
// on, the status says why each time, and a connection follows within 5 s of OBS allowing it (the
// connection tries every 5 s; a second more for the exchange on a loaded machine).
TEST_F(ObsCaptionsChromiumTest, TheCaptionsRunOnWhateverOBSDoesAndConnectOnceItAllows) {
  TemporaryFolderForTests obsHomes;
  const fs::path rvxObsFolder = obsHomes.path() / "as RVX reads it";
  // OBS has run on this computer before, and is not running now.
  WriteServerSettings(rvxObsFolder, rvx::testing::FreeTcpPort(), "the-password");
  StartCaptions("en", rvxObsFolder, {"one", "two", "three", "four", "five", "six", "seven", "eight",
                                     "nine", "ten", "eleven", "twelve", "thirteen", "fourteen"});
  Speak();
  ASSERT_TRUE(StatusHas("obs=not-running", 20s)) << Status() << Log();
  const auto connectedWithin = [&](const char* what) {
    const auto allowed = std::chrono::steady_clock::now();
    const bool connected = StatusHas("obs=connected", 6500ms);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - allowed);
    std::cout << what << ": connected " << took.count() << " ms after OBS allowed it\n";
    return connected;
  };

  auto obs = std::make_unique<ObsForTests>(obsHomes.path() / "first");
  WriteServerSettings(rvxObsFolder, obs->port(), obs->password());
  ASSERT_TRUE(connectedWithin("OBS started after the captions")) << Status() << Log();

  const int firstPort = obs->port();
  obs.reset();  // OBS quits
  ASSERT_TRUE(StatusHas("obs=not-running", 10s)) << Status();
  WriteServerSettings(rvxObsFolder, firstPort, "", false);
  ASSERT_TRUE(StatusHas("obs=server-off", 10s)) << Status();

  obs = std::make_unique<ObsForTests>(obsHomes.path() / "second");  // OBS restarted
  WriteServerSettings(rvxObsFolder, obs->port(), "not-the-password");
  ASSERT_TRUE(StatusHas("obs=password-refused", 10s)) << Status() << Log();
  WriteServerSettings(rvxObsFolder, obs->port(), obs->password());
  ASSERT_TRUE(connectedWithin("OBS allowing the password")) << Status() << Log();

  // The captions ran on all along: the page spoke and its keeper watched it, never reloading.
  EXPECT_GE(FinalsSaid(), 5u);
  EXPECT_FALSE(KeepersOf(dataFolder).empty());
  const std::string log = Log();
  for (const char* line : {"OBS: not running", "OBS: its WebSocket server is off (Tools \u203A WebSocket Server Settings)",
                           "OBS: the password was refused", "OBS: connected"})
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
  EXPECT_EQ(log.find("reload"), std::string::npos) << log;
}

// A recording OBS starts is handed to the transcript's side with its place beside the
// recording, under its name, and ended when it stops.
TEST(ObsCaptionsWithRealObs, ARecordingIsHandedOnWithItsPlaceAndEndedWithIt) {
  if (const std::string missing = ObsForTests::Missing(); !missing.empty()) GTEST_SKIP() << missing;
  struct Recordings : RecordingTranscripts {
    void BeginRecording(const RecordingPairPlace& place) override {
      std::lock_guard lock(mutex);
      said.push_back("begin " + place.folder + place.stem);
    }
    void EndRecording() override {
      std::lock_guard lock(mutex);
      said.push_back("end");
    }
    std::vector<std::string> Said() {
      std::lock_guard lock(mutex);
      return said;
    }
    std::mutex mutex;
    std::vector<std::string> said;
  } recordings;
  TemporaryFolderForTests obsHome, transcripts;
  ObsForTests obs(obsHome.path());
  std::mutex mutex;
  std::string link;
  ObsCaptionsSetup setup;
  setup.order = {true, (obsHome.path() / "config" / "obs-studio").string(), "en"};
  setup.recordings = &recordings;
  setup.transcriptFolder = (transcripts.path() / "").string();
  ObsCaptions captions(setup, {{}, [&](const std::string& now, const std::string&) {
                                 std::lock_guard lock(mutex);
                                 link = now;
                               }});
  ASSERT_TRUE(Within(10s, [&] {
    std::lock_guard lock(mutex);
    return link == "connected";
  }));
  ObsWebSocketForTests client(obs.port(), obs.password());
  ASSERT_EQ(client.Request("StartRecord").code, kObsRequestSuccess) << obs.LogTail();
  const ObsOutputEvent started = client.WaitForOutput(Output::Record, kStarted);
  ASSERT_TRUE(Within(10s, [&] { return recordings.Said().size() == 1; }));
  std::this_thread::sleep_for(1s);
  ASSERT_EQ(client.Request("StopRecord").code, kObsRequestSuccess);
  client.WaitForOutput(Output::Record, kStopped);
  ASSERT_TRUE(Within(10s, [&] { return recordings.Said().size() == 2; }));
  const fs::path file = started.outputPath;
  EXPECT_EQ(file.parent_path(), obs.recordingFolder());
  EXPECT_THAT(recordings.Said(),
              ::testing::ElementsAre("begin " + (obs.recordingFolder() / file.stem()).string(), "end"));
}

}  // namespace
}  // namespace rvx
