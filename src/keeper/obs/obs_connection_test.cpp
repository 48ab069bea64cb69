/*
 * Runs a real ObsConnection against a scripted WebSocket server on this machine and checks what
 * each side saw. A test writes OBS's settings file with the server's port, starts the connection
 * with a Told as its callbacks, and then steers the server: it closes, falls silent, holds
 * answers, or starts and stops the stream. Two threads are involved, because the callbacks arrive
 * on the connection's own, so a test waits for a recorded effect before it takes the next step or
 * compares lists. The comparisons cover the exact status lines, the requests and captions the
 * server received, and the stream and recording changes told. Limits and retries are short, so
 * that several attempts fit into one test.
 */
#include "keeper/obs/obs_connection.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <mutex>
#include <string>
#include <vector>

#include "testing/environment.h"
#include "testing/obs_server_for_tests.h"
#include "testing/temporary_folder.h"

namespace rvx {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
using State = ObsConnectionStatus::State;
using Step = ObsServerScript::Step;

// Callers wrap this in ASSERT_TRUE, so a condition that is not met ends the test before later
// lines index into lists that are still too short.
bool WaitUntil(const std::function<bool()>& condition) {
  return ObsServerForTests::WaitUntil(condition);
}

// What the connection told, from its thread.
class Told {
 public:
  // The callbacks hold a bare pointer to this object, so it must outlive the connection. The tests
  // see to that by declaring the connection after their Told, or by using the fixture's.
  ObsConnectionCallbacks Callbacks() {
    return {[this](const ObsConnectionStatus& status) { Add(statuses_, status); },
            [this](bool streaming) { Add(streaming_, streaming); },
            [this](const ObsRecordingChange& change) { Add(recordings_, change); }};
  }
  std::vector<ObsConnectionStatus> statuses() const { return Copy(statuses_); }
  std::vector<std::string> texts() const {
    std::vector<std::string> texts;
    for (const auto& status : statuses()) texts.push_back(status.text);
    return texts;
  }
  std::vector<bool> streaming() const { return Copy(streaming_); }
  std::vector<ObsRecordingChange> recordings() const { return Copy(recordings_); }
  // True if the state was told at any time, even if another followed; Last asks about the newest
  // one.
  bool Has(State state) const {
    const auto all = statuses();
    return std::any_of(all.begin(), all.end(), [&](const auto& s) { return s.state == state; });
  }
  bool Said(const std::string& part) const {
    const auto all = texts();
    return std::any_of(all.begin(), all.end(),
                       [&](const auto& text) { return text.find(part) != std::string::npos; });
  }
  // The test for an empty list comes first because back() on an empty vector is undefined, and
  // tests poll this before anything has been told.
  bool Last(State state) const {
    const auto all = statuses();
    return !all.empty() && all.back().state == state;
  }

 private:
  // Runs on the connection's thread. The value is a copy of the callback's argument, so nothing
  // recorded refers to the connection's own data.
  template <typename T>
  void Add(std::vector<T>& list, T value) {
    std::lock_guard lock(mutex_);
    list.push_back(std::move(value));
  }
  // Hands out a snapshot rather than a reference, since the connection's thread may append at any
  // moment. Two calls in a row can therefore return lists of different length.
  template <typename T>
  std::vector<T> Copy(const std::vector<T>& list) const {
    std::lock_guard lock(mutex_);
    return list;
  }
  // Mutable because the const readers lock it too; one mutex guards all three lists.
  mutable std::mutex mutex_;
  std::vector<ObsConnectionStatus> statuses_;
  std::vector<bool> streaming_;
  std::vector<ObsRecordingChange> recordings_;
};

class ObsConnectionTest : public ::testing::Test {
 protected:
  // Short limits: the server runs on this machine.
  ObsConnectionOptions Options(std::chrono::milliseconds exchangeLimit = 1000ms) const {
    ObsConnectionOptions options;
    options.obsFolder = obsFolder_.path().string();
    options.exchangeLimit = exchangeLimit;
    // Shows up in the expected texts as "trying again every 0.2 s"; changing it here means
    // changing those.
    options.retryInterval = 200ms;
    return options;
  }
  // May be called again while a connection runs: the settings are read at every attempt, so the
  // next one finds the new content.
  void Settings(const ObsServerForTests& server, const std::string& password = "",
                bool enabled = true) {
    WriteObsWebSocketConfigForTests(obsFolder_.path().string(), enabled, server.port(), password);
  }
  // Connected, with OBS streaming as the server says.
  void AwaitStreaming(const Told& told) {
    // The list must be exactly one true, so this fits only the first start of a stream. It also
    // relies on no false being told for a stream that was not running at connect.
    ASSERT_TRUE(WaitUntil([&] { return told.streaming() == std::vector<bool>{true}; }));
  }

  TemporaryFolderForTests obsFolder_;
  Told told_;
};

ObsServerScript ClosingAt(Step step) {
  ObsServerScript script;
  script.closeAt = step;
  return script;
}
ObsServerScript SilentAt(Step step) {
  ObsServerScript script;
  script.stallAt = step;
  return script;
}
// The stream is already running when the connection asks, so it is learned from the answer to
// GetStreamStatus and not from an event.
ObsServerScript Streaming() {
  ObsServerScript script;
  script.streaming = true;
  return script;
}

// The first row of the protocol's table of known proofs.
const ObsServerScript::Password kKnownPassword{"+IjA3WkBkcbW3oC8kfiGowNllIb8VcJiYuSFR7JSctI=",
                                               "lM1GncleQOaCu9lT1yeUZhFYnqhsLLP1G5lAGo3ixaI=",
                                               "1Ct943GAT+6YQUUX47Ia/ncufilbe6+oD6lY+5kaCu4="};

TEST_F(ObsConnectionTest, IdentifiesWithAndWithoutAPasswordAndAsksTheStreamsState) {
  // The protocol's table of known proofs (worked out apart from RVX), and no password at all.
  struct Case {
    const char* password;
    // Without a value the server asks for no proof; with one, its last string is the proof the
    // connection must send.
    std::optional<ObsServerScript::Password> challenge;
  };
  // Besides the plain password, the table covers one outside ASCII, an empty one that still needs
  // a proof because the server sends a challenge, and a long one.
  const Case cases[] = {
      {"", std::nullopt},
      {"supersecretpassword", kKnownPassword},
      {"päss wörd 日本",
       ObsServerScript::Password{"Y2hhbGxlbmdl", "c2FsdA==",
                                 "ELR7k8Nspt5aZrAc6ulvIObabAZMicT+/tVVgnKA1WA="}},
      {"", ObsServerScript::Password{"challenge", "salt",
                                     "5fmcrqR0I7snYOpUX/Ac22UdSA81TwCyHqCr6eFQyyI="}},
      {"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",
       ObsServerScript::Password{"BBBB", "AAAA", "24URJ7+0nAn/U7v9ZaELPUo7d32NRCIfT3InFUr12JE="}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.challenge ? c.challenge->authentication : "no password");
    // Server, Told and connection are new for each case, so counts start at zero. The connection
    // is declared last and so destroyed first, while the other two still exist.
    ObsServerForTests server({.password = c.challenge});
    Settings(server, c.password);
    Told told;
    ObsConnection connection(Options(), told.Callbacks());
    // The request comes after Identify is accepted and "connected" is told, so once it has arrived
    // everything compared below is already recorded.
    ASSERT_TRUE(WaitUntil([&] { return server.requestTypes().size() == 1; }));
    // An Identify without a proof is recorded as an empty string, so the list has one entry in
    // either case.
    EXPECT_THAT(server.authentications(),
                ElementsAre(c.challenge ? c.challenge->authentication : ""));
    EXPECT_THAT(server.eventSubscriptions(), ElementsAre(64));
    EXPECT_THAT(server.requestTypes(), ElementsAre("GetStreamStatus"));
    EXPECT_THAT(told.texts(), ElementsAre("OBS: connected"));
    EXPECT_EQ(told.statuses()[0].state, State::Connected);
  }
}

TEST_F(ObsConnectionTest, AWrongPasswordIsSaidOnceNeverShownAndTheRightOneReadAfresh) {
  ObsServerForTests server({.password = kKnownPassword});
  Settings(server, "wrong-secret-4711");
  ObsConnection connection(Options(), told_.Callbacks());
  // Three proofs mean two retries after the first refusal, enough to show that the repeated
  // refusal adds no second line.
  ASSERT_TRUE(WaitUntil([&] { return server.authentications().size() >= 3; }));
  EXPECT_THAT(told_.texts(), ElementsAre("OBS: the password was refused"));
  EXPECT_EQ(told_.statuses()[0].state, State::PasswordRefused);
  EXPECT_EQ(server.identified(), 0);

  // The connection is not restarted; the corrected file alone must lead to success.
  Settings(server, "supersecretpassword");
  ASSERT_TRUE(WaitUntil([&] { return told_.Last(State::Connected); }));
  EXPECT_THAT(told_.texts(), ElementsAre("OBS: the password was refused", "OBS: connected"));
  // Looks for fragments, so that a password quoted only in part would be found as well.
  for (const std::string& text : told_.texts()) {
    EXPECT_THAT(text, Not(HasSubstr("wrong-secret")));
    EXPECT_THAT(text, Not(HasSubstr("supersecret")));
  }
}

TEST_F(ObsConnectionTest, AServerTurnedOffIsSaidOnceAndTurnedOnIsConnected) {
  ObsServerForTests server;
  Settings(server, "", /*enabled=*/false);
  ObsConnection connection(Options(), told_.Callbacks());
  ASSERT_TRUE(WaitUntil([&] { return told_.Has(State::ServerOff); }));
  // Several attempts at 200 ms: still one line, and no connection made.
  std::this_thread::sleep_for(1s);
  EXPECT_THAT(told_.texts(),
              ElementsAre("OBS: its WebSocket server is off (Tools \u203A WebSocket Server Settings)"));
  // The server does listen at that port, so a count of zero shows that the setting alone keeps the
  // connection from trying.
  EXPECT_EQ(server.connections(), 0);

  Settings(server);
  ASSERT_TRUE(WaitUntil([&] { return told_.Last(State::Connected); }));
  // ServerOff and Connected, with no other state told in between.
  EXPECT_EQ(told_.statuses().size(), 2u);
}

TEST_F(ObsConnectionTest, NothingListeningIsNotRunningUntilAServerAppears) {
  // The port is known before anything listens there, so the settings can already name it.
  ObsServerForTests server({}, /*listening=*/false);
  Settings(server);
  ObsConnection connection(Options(), told_.Callbacks());
  ASSERT_TRUE(WaitUntil([&] { return told_.Has(State::NotRunning); }));
  // Leaves time for further attempts at 200 ms, which must not repeat "not running".
  std::this_thread::sleep_for(600ms);
  // Taken before Listen, so the printed time includes opening the port. It is a figure for the
  // reader and is not checked.
  const auto appeared = std::chrono::steady_clock::now();
  server.Listen();
  ASSERT_TRUE(WaitUntil([&] { return told_.Last(State::Connected); }));
  const auto took = std::chrono::steady_clock::now() - appeared;
  EXPECT_THAT(told_.texts(), ElementsAre("OBS: not running", "OBS: connected"));
  std::cout << "connected "
            << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
            << " ms after the server appeared (retry interval 200 ms)\n";
}

TEST_F(ObsConnectionTest, AServerThatClosesAtEachStepIsTriedAgain) {
  struct Case {
    Step step;
    const char* said;
  };
  // The close after Identify carries code 1001, WebSocket's "going away". It is expected as
  // Failed, not as IdentifyRefused.
  const Case cases[] = {
      {Step::Accept, "ended"},
      {Step::Handshake, "ended"},
      {Step::Identify, "closed the connection (close code 1001)"},
      {Step::Request, "ended"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    ObsServerForTests server(ClosingAt(c.step));
    Settings(server);
    Told told;
    ObsConnection connection(Options(), told.Callbacks());
    // Three connections show that it keeps trying; the Failed state is waited for separately
    // because the server can count a connection before its failure is told.
    ASSERT_TRUE(WaitUntil([&] { return server.connections() >= 3 && told.Has(State::Failed); }));
    const auto statuses = told.statuses();
    // Searches from the end for the latest failure, since in the Request case Connected and Failed
    // take turns. The result can be dereferenced because the wait above saw a Failed and entries
    // are never removed.
    const ObsConnectionStatus& failed = *std::find_if(
        statuses.rbegin(), statuses.rend(), [](const auto& s) { return s.state == State::Failed; });
    EXPECT_EQ(failed.state, State::Failed);
    EXPECT_THAT(failed.text, StartsWith("OBS: "));
    EXPECT_THAT(failed.text, HasSubstr(c.said));
    EXPECT_THAT(failed.text, HasSubstr("trying again every 0.2 s"));
    // Connected before the first request only; each change of reason said once.
    EXPECT_EQ(told.Has(State::Connected), c.step == Step::Request);
    // Compares state and text together: Failed may follow Failed if the reason differs, but the
    // same line may not come twice in a row.
    for (std::size_t i = 1; i < statuses.size(); ++i) EXPECT_NE(statuses[i], statuses[i - 1]);
  }
}

TEST_F(ObsConnectionTest, AnotherProgramAtThePortIsNamed) {
  ObsServerScript script;
  script.notWebSocket = true;
  ObsServerForTests server(script);
  Settings(server);
  ObsConnection connection(Options(), told_.Callbacks());
  ASSERT_TRUE(WaitUntil([&] { return told_.Has(State::Failed); }));
  // The comparison is exact and includes the handshake error's own wording in parentheses, so a
  // change in that wording shows up here. One entry is expected although attempts go on.
  EXPECT_THAT(told_.texts(),
              ElementsAre("OBS: 127.0.0.1:" + std::to_string(server.port()) +
                          " answers, but not as OBS's WebSocket server (The WebSocket handshake "
                          "was declined by the remote peer): check the port in Tools \u203A "
                          "WebSocket Server Settings; trying again every 0.2 s"));
}

TEST_F(ObsConnectionTest, AServerThatNeverAnswersMeetsTheTimeLimitAndCostsTheCallerNothing) {
  struct Case {
    Step step;
    const char* waitingFor;
  };
  const Case cases[] = {
      {Step::Accept, "opening the WebSocket"},
      {Step::Handshake, "the greeting (Hello)"},
      {Step::Identify, "the answer to Identify"},
      {Step::Request, "the answer to GetStreamStatus"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.waitingFor);
    ObsServerForTests server(SilentAt(c.step));
    Settings(server);
    Told told;
    ObsConnection connection(Options(300ms), told.Callbacks());
    // Far more captions than the queue's 16, sent while the server is silent: SendCaption has to
    // return each time without waiting for it.
    for (int i = 0; i < 100; ++i) connection.SendCaption("caption " + std::to_string(i));
    // The limit of 300 ms appears in the text as 0.3 s, followed by the exchange that ran out of
    // time.
    const std::string said = std::string("within 0.3 s (") + c.waitingFor + ")";
    // A second connection shows that the silent one was given up and a new attempt made.
    ASSERT_TRUE(WaitUntil([&] { return server.connections() >= 2 && told.Said(said); }))
        << ::testing::PrintToString(told.texts());
    // Holds for the Request case too: with GetStreamStatus unanswered, the connection does not
    // know of a stream and sends no caption.
    EXPECT_TRUE(server.captions().empty());
  }
}

TEST_F(ObsConnectionTest, CaptionsGoOutOnlyWhileOBSStreams) {
  ObsServerForTests server;
  Settings(server);
  ObsConnection connection(Options(), told_.Callbacks());
  ASSERT_TRUE(WaitUntil([&] { return told_.Last(State::Connected); }));
  // Must be let go, not kept for later: if it were still queued when the stream starts, it would
  // take the first place, where "one" is expected.
  connection.SendCaption("before the stream");
  server.SetStreaming(true);
  // The caption may follow only once the connection has heard of the stream; sent earlier, it
  // could be dropped as "before the stream" was.
  AwaitStreaming(told_);
  connection.SendCaption("one");
  ASSERT_TRUE(WaitUntil([&] { return server.captions().size() == 1; }));
  server.SetStreaming(false);
  // Two entries are the start and this stop. Without the wait, "while stopped" could still go out.
  ASSERT_TRUE(WaitUntil([&] { return told_.streaming().size() == 2; }));
  connection.SendCaption("while stopped");
  server.SetStreaming(true);
  ASSERT_TRUE(WaitUntil([&] { return told_.streaming().size() == 3; }));
  connection.SendCaption("three");
  ASSERT_TRUE(WaitUntil([&] { return server.captions().size() == 2; }));
  EXPECT_EQ(server.captions()[0].text, "one");
  EXPECT_EQ(server.captions()[1].text, "three");
  EXPECT_THAT(told_.streaming(), ElementsAre(true, false, true));
  // Nothing said per caption.
  EXPECT_THAT(told_.texts(), ElementsAre("OBS: connected"));

  // Figures: from SendCaption to the request read by the server on this machine.
  std::vector<std::chrono::microseconds> took;
  // One caption at a time, each awaited before the next, so back() is the caption just sent and no
  // time spent queueing behind another is measured.
  for (int i = 0; i < 50; ++i) {
    const std::size_t before = server.captions().size();
    const auto sent = std::chrono::steady_clock::now();
    connection.SendCaption("figure " + std::to_string(i));
    ASSERT_TRUE(WaitUntil([&] { return server.captions().size() == before + 1; }));
    took.push_back(std::chrono::duration_cast<std::chrono::microseconds>(
        server.captions().back().received - sent));
  }
  std::sort(took.begin(), took.end());
  std::cout << "SendCaption to the request on the wire, 50 captions: median "
            << took[took.size() / 2].count() << " us, slowest " << took.back().count() << " us\n";
}

TEST_F(ObsConnectionTest, OutputNotRunningStopsTheCaptionsUntilTheStreamStarts) {
  ObsServerForTests server(Streaming());
  Settings(server);
  ObsConnection connection(Options(), told_.Callbacks());
  AwaitStreaming(told_);
  // The stream stops without its event: the next caption is answered 501.
  server.SetStreaming(false, /*announce=*/false);
  connection.SendCaption("answered 501");
  // The second entry is the false that the 501 answer brings about, since the server announced
  // nothing.
  ASSERT_TRUE(WaitUntil([&] { return told_.streaming().size() == 2; }));
  connection.SendCaption("not sent");
  server.SetStreaming(true);
  ASSERT_TRUE(WaitUntil([&] { return told_.streaming().size() == 3; }));
  connection.SendCaption("sent");
  // The refused caption counts here too, because the server records what it receives, whatever it
  // answers.
  ASSERT_TRUE(WaitUntil([&] { return server.captions().size() == 2; }));
  EXPECT_EQ(server.captions()[0].text, "answered 501");
  EXPECT_EQ(server.captions()[1].text, "sent");
  EXPECT_THAT(told_.texts(), ElementsAre("OBS: connected"));
}

// Numbered(5) gives "c5".
std::string Numbered(int i) {
  std::string caption = "c";
  caption += std::to_string(i);
  return caption;
}

TEST_F(ObsConnectionTest, AFullQueueDropsItsOldestCaptions) {
  ObsServerForTests server(Streaming());
  Settings(server);
  // A limit long enough that the held answer is not given up on while the queue fills.
  ObsConnection connection(Options(10s), told_.Callbacks());
  AwaitStreaming(told_);
  // With the answer held back, the connection waits on one request and sends no further caption,
  // so what follows piles up in the queue.
  server.HoldAnswers(true);
  connection.SendCaption("in flight");
  // Makes sure this caption has left the queue. If it were still waiting there, it would be the
  // oldest and count as a fifth drop.
  ASSERT_TRUE(WaitUntil([&] { return server.captions().size() == 1; }));
  for (int i = 1; i <= 20; ++i) connection.SendCaption(Numbered(i));
  // 20 captions for the default 16 places: c1 to c4 give way. Read without a wait, because the
  // drop is counted before SendCaption returns.
  EXPECT_EQ(connection.droppedCaptions(), 4u);
  server.HoldAnswers(false);
  // The one in flight plus the 16 still queued.
  ASSERT_TRUE(WaitUntil([&] { return server.captions().size() == 17; }));
  const auto captions = server.captions();
  // Index 0 is "in flight", so c5 is at 5 - 4 = 1 and c20 at 16; this checks that the order is
  // kept as well.
  for (int i = 5; i <= 20; ++i) EXPECT_EQ(captions[i - 4].text, Numbered(i));
}

TEST_F(ObsConnectionTest, RecordingsStartAndStopWithTheirPath) {
  ObsServerForTests server;
  Settings(server);
  ObsConnection connection(Options(), told_.Callbacks());
  // The first request shows that Identify is done, so the events below reach a connection that is
  // ready for them.
  ASSERT_TRUE(WaitUntil([&] { return server.requestTypes().size() == 1; }));
  // Spaces and characters outside ASCII must come through unchanged.
  const std::string path = "/home/u/Videos/2027-01-04 10-00-00 録画.mkv";
  // Of the four events only STARTED and STOPPED become changes; the two in between states are
  // passed over, though STOPPING already carries the path.
  server.SendRecordState(false, "OBS_WEBSOCKET_OUTPUT_STARTING", "");
  server.SendRecordState(true, "OBS_WEBSOCKET_OUTPUT_STARTED", path);
  server.SendRecordState(false, "OBS_WEBSOCKET_OUTPUT_STOPPING", path);
  server.SendRecordState(false, "OBS_WEBSOCKET_OUTPUT_STOPPED", path);
  ASSERT_TRUE(WaitUntil([&] { return told_.recordings().size() == 2; }));
  EXPECT_THAT(told_.recordings(),
              ElementsAre(ObsRecordingChange{true, path}, ObsRecordingChange{false, path}));
}

TEST_F(ObsConnectionTest, OBSsStandardFolderComesFromTheEnvironment) {
  // Each platform reads its own variable: %APPDATA%\obs-studio, $XDG_CONFIG_HOME/obs-studio.
  EnvironmentForTests environment;
  environment.Set("APPDATA", obsFolder_.path().string());
  environment.Set("XDG_CONFIG_HOME", obsFolder_.path().string());
  ObsServerForTests server;
  // The variables name the parent folder, so the settings go into its obs-studio subfolder.
  WriteObsWebSocketConfigForTests((obsFolder_.path() / "obs-studio").string(), true, server.port(),
                                  "");
  ObsConnectionOptions options = Options();
  // Options() fills in the test's folder; only an empty one makes the connection look for OBS's
  // standard folder.
  options.obsFolder.clear();
  ObsConnection connection(options, told_.Callbacks());
  ASSERT_TRUE(WaitUntil([&] { return told_.Last(State::Connected); }));
}

}  // namespace
}  // namespace rvx
