#include "keeper/devtools/inbox.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <map>
#include <condition_variable>
#include <mutex>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "keeper/devtools/pipe.h"
#include "keeper/watch/page_observer.h"

namespace rvx {
namespace {

// A call of the observer's binding in the session, with the payload.
std::string Report(std::string_view payload, std::string_view session = "s1") {
  return nlohmann::json{{"method", "Runtime.bindingCalled"},
                        {"params", {{"name", "rvxKeeperReport"}, {"payload", payload}, {"executionContextId", 1}}},
                        {"sessionId", session}}
      .dump();
}

TEST(DevToolsInbox, TellsWhatAMessageIsWorthKeepingInAFlood) {
  using Worth = DevToolsMessageWorth;
  const struct {
    std::string message;
    Worth worth;
  } cases[] = {
      // The observer's reports of what a recognizer did, and kinds to come.
      {Report(R"({"event":"end"})"), Worth::Report},
      {Report(R"j({"event":"start()"})j"), Worth::Report},
      {Report(R"({"event":"error","error":"network"})"), Worth::Report},
      {Report(R"({"event":"visibility","state":"hidden"})"), Worth::Report},
      {R"({"params":{"payload":"{\"event\":\"end\"}","name":"rvxKeeperReport"},"method":"Runtime.bindingCalled"})",
       Worth::Report},
      // A result without text: one a second, and only their flow matters.
      {Report(R"({"event":"result"})"), Worth::Chatter},
      // The text of a result event, however long, up to the most the observer sends; one the
      // watch would not read as text is chatter.
      {Report(R"({"event":"result","resultIndex":3,"results":[{"transcript":"hi","isFinal":true}]})"),
       Worth::Text},
      {Report(R"({"event":"result","resultIndex":0,"results":[]})"), Worth::Text},
      {Report(R"({"event":"result","resultIndex":0,"results":[{"transcript":")" + std::string(5000, 'x') +
              R"(","isFinal":false}]})"),
       Worth::Text},
      {Report(R"({"event":"result","resultIndex":0,"results":[{"transcript":")" +
              std::string(kTextReportPayloadLimit, 'x') + R"(","isFinal":false}]})"),
       Worth::Chatter},
      {Report(R"({"event":"result","resultIndex":0,"results":[{"transcript":7,"isFinal":true}]})"),
       Worth::Chatter},
      {Report(R"({"event":"result","results":[]})"), Worth::Chatter},
      {R"({"method":"Runtime.bindingCalled","params":{"name":"other","payload":"{\"event\":\"result\",\"resultIndex\":0,\"results\":[]}"}})",
       Worth::Chatter},
      // What is not the observer's report.
      {R"({"method":"Runtime.bindingCalled","params":{"name":"other","payload":"{\"event\":\"end\"}"}})",
       Worth::Chatter},
      {Report("not json"), Worth::Chatter},
      {Report(R"({"event":7})"), Worth::Chatter},
      {Report(R"(["end"])"), Worth::Chatter},
      {Report(R"({"event":"end","padding":")" + std::string(300, 'x') + R"("})"), Worth::Chatter},
      // A name and a payload deeper in the message are not the call's.
      {R"({"method":"Runtime.bindingCalled","params":{"x":{"name":"rvxKeeperReport","payload":"{\"event\":\"end\"}"}}})",
       Worth::Chatter},
      {R"({"method":"Runtime.bindingCalled","params":{"x":{"y":1},"name":"rvxKeeperReport","payload":"{\"event\":\"end\"}"}})",
       Worth::Report},
      {R"({"method":"Runtime.consoleAPICalled","params":{"type":"log"},"sessionId":"s"})", Worth::Chatter},
      {R"({"params":{"exceptionDetails":{}},"method":"Runtime.exceptionThrown"})", Worth::Chatter},
      {R"({"method":"Log.entryAdded","params":{}})", Worth::Chatter},
      // Replies, whatever they hold, and the browser's word on targets and pages.
      {R"({"id":7,"result":{"method":"Runtime.bindingCalled"}})", Worth::Needed},
      {R"({"method":"Runtime.bindingCalled","id":3})", Worth::Needed},
      {R"({"id":8,"error":{"code":-32000,"message":"x"}})", Worth::Needed},
      {R"({"method":"Target.targetCrashed","params":{"targetId":"t"}})", Worth::Needed},
      {R"({"method":"Target.attachedToTarget","params":{}})", Worth::Needed},
      {R"({"method":"Page.javascriptDialogOpening","params":{}})", Worth::Needed},
      {R"({"method":"Inspector.targetCrashed","params":{}})", Worth::Needed},
      {R"({"method":"Runtime.executionContextsCleared","params":{}})", Worth::Needed},
      // A method or an id deeper in the message is the page's, not the message's.
      {R"({"method":"Runtime.consoleAPICalled","params":{"id":1,"method":"Target.targetCrashed"}})",
       Worth::Chatter},
      // What is not a JSON object cannot be a reply.
      {"not json", Worth::Chatter},
      {R"({"id":1)", Worth::Chatter},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(WorthOf(c.message), c.worth);
  }
}

// Everything the inbox delivers until the pipe ends, and how many messages it dropped.
struct Taken {
  std::vector<std::string> messages;
  std::size_t dropped = 0;
  std::set<std::string> reportsLost;
  std::map<std::string, std::size_t> textReportsDropped;
};

Taken TakeAll(const std::string& bytes, DevToolsInboxLimits limits) {
  // All the bytes come in one read, and nothing is taken before the inbox holds them all (the
  // pipe's end, the next read, comes after the last of them).
  bool read = false;
  std::promise<void> ended;
  DevToolsInbox inbox(
      [&]() -> std::string {
        if (!std::exchange(read, true)) return bytes;
        ended.set_value();
        return "";
      },
      limits);
  ended.get_future().wait();
  Taken taken;
  for (;;) {
    DevToolsInbox::Delivery delivery = inbox.Wait(std::nullopt);
    taken.messages.insert(taken.messages.end(), delivery.messages.begin(), delivery.messages.end());
    taken.dropped += delivery.dropped;
    taken.reportsLost.insert(delivery.reportsLost.begin(), delivery.reportsLost.end());
    for (const auto& [session, count] : delivery.textReportsDropped) taken.textReportsDropped[session] += count;
    if (delivery.ended) return taken;
  }
}

TEST(DevToolsInbox, DropsOnlyPageChatterPastItsBound) {
  const std::string chatter = Report(R"({"event":"result"})");
  const std::string reply = R"({"id":41,"result":{}})";
  const std::string crashed = R"({"method":"Target.targetCrashed","params":{"targetId":"page-1"}})";
  const std::string dialog = R"({"method":"Page.javascriptDialogOpening","params":{}})";
  // Room for ten reports; the three that must get through are let in past the bound.
  const std::size_t limit = 10 * chatter.size();
  const std::size_t keptAfterTheThree =
      (limit - reply.size() - crashed.size() - dialog.size()) / chatter.size();
  const struct {
    const char* name;
    int floodBefore;  // chatter messages before the three that must get through
    int floodAfter;
    std::size_t kept;  // of the chatter
  } cases[] = {
      {"below the bound", 5, 0, 5},
      {"at the bound", 10, 0, 10},
      {"a flood, then the browser's word", 1000, 0, 10},
      {"the browser's word, then a flood", 0, 1000, keptAfterTheThree},
      {"around a flood", 500, 500, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes;
    for (int i = 0; i < c.floodBefore; ++i) bytes += FrameDevToolsMessage(chatter);
    for (const std::string* message : {&reply, &crashed, &dialog}) bytes += FrameDevToolsMessage(*message);
    for (int i = 0; i < c.floodAfter; ++i) bytes += FrameDevToolsMessage(chatter);
    const Taken taken = TakeAll(bytes, {.chatter = limit, .report = 2 * limit});
    EXPECT_THAT(taken.messages, testing::IsSupersetOf({reply, crashed, dialog}));
    EXPECT_THAT(taken.reportsLost, testing::IsEmpty());
    EXPECT_EQ(taken.messages.size(), c.kept + 3);
    EXPECT_EQ(taken.dropped, static_cast<std::size_t>(c.floodBefore + c.floodAfter) - c.kept);
  }
}

// The observer's reports of what a recognizer did get through a flood of chatter; past their own
// bound they are lost, and told with their session, after all of the session's that came.
TEST(DevToolsInbox, KeepsReportsPastTheChatterAndTellsTheirLoss) {
  const std::string result = Report(R"({"event":"result"})");
  const std::string end = Report(R"({"event":"end"})");
  const std::string start = Report(R"({"event":"start"})");
  const std::string otherStart = Report(R"({"event":"start"})", "s2");
  const std::size_t chatterLimit = 10 * result.size();
  const std::size_t reportLimit = 20 * result.size();
  auto flood = [](const std::string& message, int times) {
    std::string bytes;
    for (int i = 0; i < times; ++i) bytes += FrameDevToolsMessage(message);
    return bytes;
  };

  // A flood of results, then the end: the end gets through.
  Taken taken = TakeAll(flood(result, 1000) + FrameDevToolsMessage(end), {.chatter = chatterLimit, .report = reportLimit});
  EXPECT_EQ(taken.messages.size(), 11u);
  EXPECT_EQ(taken.messages.back(), end);
  EXPECT_EQ(taken.dropped, 990u);
  EXPECT_THAT(taken.reportsLost, testing::IsEmpty());

  // A flood of reports past their bound: the end after them is lost with them, and told; what
  // came is the flood's beginning, and a reply still gets through.
  const std::string reply = R"({"id":41,"result":{}})";
  taken = TakeAll(flood(start, 1000) + FrameDevToolsMessage(reply) + FrameDevToolsMessage(result) +
                      FrameDevToolsMessage(end),
                  {.chatter = chatterLimit, .report = reportLimit});
  const std::size_t reportsKept = reportLimit / start.size();
  ASSERT_EQ(taken.messages.size(), reportsKept + 1);
  EXPECT_EQ(std::count(taken.messages.begin(), taken.messages.end(), start),
            static_cast<std::ptrdiff_t>(reportsKept));
  EXPECT_EQ(taken.messages.back(), reply);
  EXPECT_EQ(taken.dropped, 1000 - reportsKept + 2);
  EXPECT_THAT(taken.reportsLost, testing::ElementsAre("s1"));

  // Once one report is lost, a later one that would fit is lost too, whichever page sent it.
  const std::string shortEnd = Report(R"({"event":"end"})", "s");
  const std::string longError =
      Report(R"({"event":"error","error":"network","detail":")" + std::string(200, 'x') + R"("})");
  ASSERT_GT(longError.size(), shortEnd.size() + otherStart.size());
  // The room the flood leaves holds the short end, not the long error.
  const int floodSize = static_cast<int>((reportLimit - shortEnd.size()) / otherStart.size());
  taken = TakeAll(flood(otherStart, floodSize) + FrameDevToolsMessage(longError) +
                      FrameDevToolsMessage(shortEnd),
                  {.chatter = chatterLimit, .report = reportLimit});
  EXPECT_EQ(taken.messages.size(), static_cast<std::size_t>(floodSize));
  EXPECT_EQ(taken.dropped, 2u);
  EXPECT_THAT(taken.reportsLost, testing::ElementsAre("s", "s1"));
}

// Text reports get through past the chatter's bound; past their own they are dropped and
// counted by the session they came from, and neither a report of what a recognizer did nor the
// browser's word is lost for them.
TEST(DevToolsInbox, KeepsTextPastTheChatterAndCountsItsLossBySession) {
  const std::string text =
      Report(R"({"event":"result","resultIndex":0,"results":[{"transcript":"hello","isFinal":true}]})");
  const std::string otherText =
      Report(R"({"event":"result","resultIndex":0,"results":[{"transcript":"hello","isFinal":true}]})", "s2");
  const std::string chatter = Report(R"({"event":"result"})");
  const std::string end = Report(R"({"event":"end"})");
  const std::string reply = R"({"id":41,"result":{}})";
  const DevToolsInboxLimits limits{.chatter = 10 * text.size(), .text = 20 * text.size(), .report = 30 * text.size()};
  std::string bytes;
  for (int i = 0; i < 100; ++i) bytes += FrameDevToolsMessage(chatter);
  for (int i = 0; i < 20; ++i) bytes += FrameDevToolsMessage(text);
  for (int i = 0; i < 7; ++i) bytes += FrameDevToolsMessage(otherText);
  bytes += FrameDevToolsMessage(end) + FrameDevToolsMessage(reply);
  const Taken taken = TakeAll(bytes, limits);
  const std::size_t chatterKept = limits.chatter / chatter.size();
  const std::size_t textKept = (limits.text - chatterKept * chatter.size()) / text.size();
  ASSERT_LT(textKept, 20u);
  EXPECT_EQ(std::count(taken.messages.begin(), taken.messages.end(), chatter),
            static_cast<std::ptrdiff_t>(chatterKept));
  EXPECT_EQ(std::count(taken.messages.begin(), taken.messages.end(), text),
            static_cast<std::ptrdiff_t>(textKept));
  EXPECT_EQ(std::count(taken.messages.begin(), taken.messages.end(), otherText), 0);
  EXPECT_THAT(std::vector<std::string>(taken.messages.end() - 2, taken.messages.end()),
              testing::ElementsAre(end, reply));
  EXPECT_EQ(taken.dropped, 100 - chatterKept);
  EXPECT_THAT(taken.reportsLost, testing::IsEmpty());
  EXPECT_THAT(taken.textReportsDropped,
              testing::ElementsAre(testing::Pair("s1", 20 - textKept), testing::Pair("s2", 7u)));
}

// The bound is on what waits at once, not on all that comes: reads that together bring many
// times the bound, each taken before the next comes, lose nothing.
TEST(DevToolsInbox, BoundsWhatWaitsNotWhatComesOverManyReads) {
  const std::string result = Report(R"({"event":"result"})");
  const std::string end = Report(R"({"event":"end"})");
  const std::size_t limit = 10 * result.size();
  constexpr int kReads = 50;
  constexpr std::size_t kPerRead = 8;  // 80 % of the bound in each read
  std::mutex mutex;
  std::condition_variable taken;
  std::size_t accounted = 0;  // messages taken or dropped
  int reads = 0;
  std::vector<std::string> sent;
  DevToolsInbox inbox(
      [&]() -> std::string {
        std::unique_lock lock(mutex);
        // The next read comes only once what the last one brought has been taken (a wait may take
        // a read's messages in parts), or dropped.
        taken.wait(lock, [&] { return accounted == sent.size(); });
        if (reads == kReads) return "";
        std::string bytes;
        for (std::size_t i = 0; i < kPerRead; ++i) {
          const std::string& message = i == kPerRead - 1 ? end : result;
          sent.push_back(message);
          bytes += FrameDevToolsMessage(message);
        }
        ++reads;
        return bytes;
      },
      {.chatter = limit, .text = limit, .report = limit});
  std::vector<std::string> messages;
  std::size_t dropped = 0;
  std::set<std::string> lost;
  for (;;) {
    // A read wholly dropped wakes no one: the wait looks again now and then.
    DevToolsInbox::Delivery delivery =
        inbox.Wait(DevToolsInbox::Clock::now() + std::chrono::milliseconds(50));
    if (delivery.messages.empty() && delivery.dropped == 0 && !delivery.ended) continue;
    dropped += delivery.dropped;
    lost.insert(delivery.reportsLost.begin(), delivery.reportsLost.end());
    messages.insert(messages.end(), delivery.messages.begin(), delivery.messages.end());
    {
      std::lock_guard lock(mutex);
      accounted += delivery.messages.size() + delivery.dropped;
    }
    taken.notify_one();
    if (delivery.ended) break;
  }
  EXPECT_EQ(dropped, 0u);
  EXPECT_THAT(lost, testing::IsEmpty());
  EXPECT_EQ(messages.size(), kReads * kPerRead);
  EXPECT_EQ(messages, sent);
  EXPECT_GT(kReads * kPerRead * result.size(), 10 * limit);
}

}  // namespace
}  // namespace rvx
