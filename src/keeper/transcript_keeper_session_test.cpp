// The keeper's transcripts fed by the keeper's session in this process: protocol messages and a
// clock in, each caption start's cues out to a recording output; no pipe, no browser, no disk.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include <nlohmann/json.hpp>

#include "keeper/session.h"
#include "keeper/transcript/transcript_keeper.h"

namespace rvx {
namespace {

using nlohmann::json;
using std::chrono::milliseconds;
using ::testing::ElementsAre;

constexpr const char* kCaptionPage = "https://captions.test/page?line=ja";

// What one caption start's output was given, a line each: "<start>-<end>:<lines joined by |>",
// "lost <count>", and "finished" at its end.
class RecordingOutput : public transcript::TranscriptOutput {
 public:
  explicit RecordingOutput(transcript::TranscriptPair pair) : pair(std::move(pair)) {}
  void Write(const std::vector<transcript::TranscriptEntry>& entries, transcript::Millis) override {
    std::lock_guard lock(mutex);
    Add(entries);
  }
  void Finish(const std::vector<transcript::TranscriptEntry>& entries, transcript::Millis) override {
    std::lock_guard lock(mutex);
    Add(entries);
    lines.push_back("finished");
  }
  transcript::TranscriptStatus Status() const override {
    std::lock_guard lock(mutex);
    return {name, "/t/" + name, reason.empty() ? "" : "stopped: " + reason, reason};
  }
  std::vector<std::string> TakeLogLines() override { return {}; }

  std::vector<std::string> Lines() const {
    std::lock_guard lock(mutex);
    return lines;
  }
  void Stop(std::string why) {
    std::lock_guard lock(mutex);
    reason = std::move(why);
  }

  const transcript::TranscriptPair pair;
  std::string name = "RVX-captions_test";

 private:
  void Add(const std::vector<transcript::TranscriptEntry>& entries) {
    for (const transcript::TranscriptEntry& entry : entries) {
      if (const auto* lost = std::get_if<transcript::LostReports>(&entry)) {
        lines.push_back("lost " + std::to_string(lost->count));
        continue;
      }
      const transcript::Cue& cue = std::get<transcript::Cue>(entry);
      std::string line = std::to_string(cue.start) + "-" + std::to_string(cue.end) + ":";
      for (std::size_t i = 0; i < cue.lines.size(); ++i) line += (i ? "|" : "") + cue.lines[i];
      lines.push_back(line);
    }
  }
  mutable std::mutex mutex;
  std::vector<std::string> lines;
  std::string reason;
};

// The keeper's own hold on a recording the test reads once the keeper let go of it.
class SharedOutput : public transcript::TranscriptOutput {
 public:
  explicit SharedOutput(std::shared_ptr<RecordingOutput> output) : output_(std::move(output)) {}
  void Write(const std::vector<transcript::TranscriptEntry>& entries, transcript::Millis now) override {
    output_->Write(entries, now);
  }
  void Finish(const std::vector<transcript::TranscriptEntry>& entries, transcript::Millis now) override {
    output_->Finish(entries, now);
  }
  transcript::TranscriptStatus Status() const override { return output_->Status(); }
  std::vector<std::string> TakeLogLines() override { return output_->TakeLogLines(); }

 private:
  std::shared_ptr<RecordingOutput> output_;
};

// A browser with caption windows, spoken to through the keeper's session, whose text goes to a
// transcript keeper as the keeper's main hands it over. The clock is the test's.
class BrowserWithTranscripts {
 public:
  BrowserWithTranscripts()
      : keeper_({true, "/t", "ja"}, [this](const TranscriptShown& shown) {
                  std::lock_guard lock(mutex_);
                  shown_.push_back(shown);
                },
                {},
                [this](const transcript::TranscriptPair& pair) {
                  auto output = std::make_shared<RecordingOutput>(pair);
                  std::lock_guard lock(mutex_);
                  outputs_.push_back(output);
                  return std::make_unique<SharedOutput>(output);
                },
                kStart, [this] { return kStart + milliseconds(clock_.load()); }),
        session_({}, kCaptionPage, [this](const std::string& text) { sent_.push_back(json::parse(text)); },
                 [this](const WatchNote& note) { keeper_.OnNote(note, Now()); }, [] { return true; },
                 keeper_.Sink()) {
    session_.Begin();
  }

  KeeperClock::time_point Now() const { return kStart + milliseconds(clock_.load()); }
  void At(std::int64_t ms) { clock_ = ms; }

  void Answer(const std::string& method, json result) {
    for (auto command = sent_.rbegin(); command != sent_.rend(); ++command)
      if ((*command)["method"] == method && !answered_.count((*command)["id"].get<int>())) {
        answered_.insert((*command)["id"].get<int>());
        json reply = {{"id", (*command)["id"]}, {"result", std::move(result)}};
        if (command->contains("sessionId")) reply["sessionId"] = (*command)["sessionId"];
        session_.OnMessage(reply.dump(), Now());
        return;
      }
    ADD_FAILURE() << "no " << method << " to answer";
  }
  void Event(const std::string& method, json params, const std::string& sessionId = "") {
    json message = {{"method", method}, {"params", std::move(params)}};
    if (!sessionId.empty()) message["sessionId"] = sessionId;
    session_.OnMessage(message.dump(), Now());
  }
  // Attaches to every caption window RVX asked for, its session "session-<target>".
  void AnswerAttaches() {
    for (std::size_t i = 0; i < sent_.size(); ++i) {
      const json command = sent_[i];
      if (command["method"] != "Target.attachToTarget" || answered_.count(command["id"].get<int>())) continue;
      answered_.insert(command["id"].get<int>());
      const std::string target = command["params"]["targetId"];
      session_.OnMessage(json{{"id", command["id"]}, {"result", {{"sessionId", "session-" + target}}}}.dump(), Now());
      Answer("Runtime.addBinding", json::object());
    }
  }
  // The recognizer's result event, as the observer reports it.
  void Result(const std::string& target, int resultIndex, const std::string& text, bool isFinal) {
    const json report = {{"event", "result"},
                         {"resultIndex", resultIndex},
                         {"results", json::array({{{"transcript", text}, {"isFinal", isFinal}}})}};
    Event("Runtime.bindingCalled", {{"name", "rvxKeeperReport"}, {"payload", report.dump()}}, "session-" + target);
  }
  void TextLost(const std::string& target, std::size_t count) {
    session_.OnTextReportsLost("session-" + target, count, Now());
  }

  TranscriptKeeper& keeper() { return keeper_; }
  std::vector<std::shared_ptr<RecordingOutput>> outputs() {
    std::lock_guard lock(mutex_);
    return outputs_;
  }
  std::vector<TranscriptShown> shown() {
    std::lock_guard lock(mutex_);
    return shown_;
  }

 private:
  static inline const KeeperClock::time_point kStart = KeeperClock::now();
  std::atomic<std::int64_t> clock_{0};
  std::mutex mutex_;
  std::vector<std::shared_ptr<RecordingOutput>> outputs_;  // each also held by its start
  std::vector<TranscriptShown> shown_;
  TranscriptKeeper keeper_;
  std::vector<json> sent_;
  std::set<int> answered_;
  KeeperSession session_;
};

// The first caption window's pair begins with the browser; its phrases are timed from there, a
// loss of text reports is a note at its place, and a reload writes the phrase left interim (from
// its last text, on screen the least time). A
// second window handed to the keeper gets its own pair, timed from its attach, finished when it
// closes; the first is finished at the keeper's end.
TEST(TranscriptKeeper, EachCaptionStartGetsItsOwnPairFedFromTheWatch) {
  BrowserWithTranscripts browser;
  browser.At(200);
  browser.Answer("Target.getTargets", {{"targetInfos", json::array({{{"targetId", "first"}, {"type", "page"}, {"url", kCaptionPage}}})}});
  browser.AnswerAttaches();
  browser.At(1000);
  browser.Result("first", 0, "hello", false);
  browser.At(1400);
  browser.Result("first", 0, "hello there", false);
  browser.At(2000);
  browser.Result("first", 0, "hello there.", true);
  browser.At(6000);
  browser.TextLost("first", 3);
  browser.At(7000);
  browser.Result("first", 1, "left interim", false);
  browser.At(8000);
  browser.Event("Runtime.executionContextsCleared", json::object(), "session-first");

  browser.At(10000);
  browser.Event("Target.targetCreated", {{"targetInfo", {{"targetId", "second"}, {"type", "page"}, {"url", kCaptionPage}}}});
  browser.AnswerAttaches();
  browser.At(11000);
  browser.Result("second", 0, "second window", false);
  browser.At(12500);
  browser.Result("second", 0, "second window.", true);
  browser.At(20000);
  browser.Event("Target.targetDestroyed", {{"targetId", "second"}});
  browser.At(30000);
  browser.keeper().Finish();

  const std::vector<std::shared_ptr<RecordingOutput>> outputs = browser.outputs();
  ASSERT_EQ(outputs.size(), 2u);
  EXPECT_EQ(outputs[0]->pair.folder, "/t");
  EXPECT_EQ(outputs[0]->pair.language, "ja");
  EXPECT_THAT(outputs[0]->Lines(), ElementsAre("1000-2000:hello there.", "lost 3", "7000-7834:left interim", "finished"));
  EXPECT_THAT(outputs[1]->Lines(), ElementsAre("1000-2500:second window.", "finished"));
}

// A recording OBS starts gets a pair of its own in the folder and under the name it is given,
// timed from the recording's start and fed the same text as the caption start's own pair, until
// the recording stops; the caption start's pair goes on as before.
TEST(TranscriptKeeper, ARecordingGetsItsOwnPairTimedFromItsStart) {
  BrowserWithTranscripts browser;
  browser.At(200);
  browser.Answer("Target.getTargets", {{"targetInfos", json::array({{{"targetId", "first"}, {"type", "page"}, {"url", kCaptionPage}}})}});
  browser.AnswerAttaches();
  browser.At(1000);
  browser.Result("first", 0, "before the recording.", true);
  browser.At(4000);
  browser.keeper().BeginRecording("/videos/", "2027-01-04 10-00-00", browser.Now());
  browser.At(5000);
  browser.Result("first", 1, "during", false);
  browser.At(6000);
  browser.Result("first", 1, "during it.", true);
  browser.At(9000);
  browser.keeper().EndRecording(browser.Now());
  browser.At(10000);
  browser.Result("first", 2, "after it.", true);
  browser.At(15000);
  browser.keeper().Finish();

  const std::vector<std::shared_ptr<RecordingOutput>> outputs = browser.outputs();
  ASSERT_EQ(outputs.size(), 2u);
  EXPECT_THAT(outputs[0]->Lines(),
              ElementsAre("1000-1834:before the recording.", "5000-6000:during it.", "10000-10834:after it.", "finished"));
  EXPECT_EQ(outputs[1]->pair.folder, "/videos/");
  EXPECT_EQ(outputs[1]->pair.stem, "2027-01-04 10-00-00");
  EXPECT_EQ(outputs[1]->pair.language, "ja");
  EXPECT_THAT(outputs[1]->Lines(), ElementsAre("1000-2000:during it.", "finished"));
}

// The status shows the newest start's file while it is written, and why it stopped.
TEST(TranscriptKeeper, TheStatusShowsTheFileAndWhyItStopped) {
  BrowserWithTranscripts browser;
  const auto shownSoon = [&](const TranscriptShown& wanted) {
    for (int i = 0; i < 200; ++i) {
      const std::vector<TranscriptShown> shown = browser.shown();
      if (!shown.empty() && shown.back() == wanted) return true;
      browser.At(600 * (i + 1));  // each tick falls due
      std::this_thread::sleep_for(milliseconds(25));
    }
    return false;
  };
  EXPECT_TRUE(shownSoon({"RVX-captions_test", ""}));
  ASSERT_EQ(browser.outputs().size(), 1u);
  browser.outputs()[0]->Stop("Cannot write to /t: No space left on device");
  EXPECT_TRUE(shownSoon({"RVX-captions_test", "Cannot write to /t: No space left on device"}));
  browser.outputs()[0]->Stop("");
  EXPECT_TRUE(shownSoon({"RVX-captions_test", ""}));
}

}  // namespace
}  // namespace rvx
