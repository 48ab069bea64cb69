#include "keeper/devtools_inbox.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "keeper/devtools_pipe.h"

namespace rvx {
namespace {

TEST(DevToolsInbox, TellsPageChatterFromWhatTheKeeperNeeds) {
  const struct {
    std::string_view message;
    bool chatter;
  } cases[] = {
      {R"({"method":"Runtime.bindingCalled","params":{"name":"rvxKeeperReport","payload":"{}"}})", true},
      {R"({"method":"Runtime.consoleAPICalled","params":{"type":"log"},"sessionId":"s"})", true},
      {R"({"params":{"exceptionDetails":{}},"method":"Runtime.exceptionThrown"})", true},
      {R"({"method":"Log.entryAdded","params":{}})", true},
      // Replies, whatever they hold, and the browser's word on targets and pages.
      {R"({"id":7,"result":{"method":"Runtime.bindingCalled"}})", false},
      {R"({"method":"Runtime.bindingCalled","id":3})", false},
      {R"({"id":8,"error":{"code":-32000,"message":"x"}})", false},
      {R"({"method":"Target.targetCrashed","params":{"targetId":"t"}})", false},
      {R"({"method":"Target.attachedToTarget","params":{}})", false},
      {R"({"method":"Page.javascriptDialogOpening","params":{}})", false},
      {R"({"method":"Inspector.targetCrashed","params":{}})", false},
      {R"({"method":"Runtime.executionContextsCleared","params":{}})", false},
      // A method or an id deeper in the message is the page's, not the message's.
      {R"({"method":"Runtime.bindingCalled","params":{"id":1,"method":"Target.targetCrashed"}})", true},
      // What is not a JSON object cannot be a reply.
      {"not json", true},
      {R"({"id":1)", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(IsPageChatter(c.message), c.chatter);
  }
}

// Everything the inbox delivers until the pipe ends, and how many messages it dropped.
struct Taken {
  std::vector<std::string> messages;
  std::size_t dropped = 0;
};

Taken TakeAll(const std::string& bytes, std::size_t limit) {
  bool read = false;
  // All the bytes come in one read, so the inbox holds them all before anything is taken.
  DevToolsInbox inbox([&]() -> std::string { return std::exchange(read, true) ? "" : bytes; }, limit);
  Taken taken;
  for (;;) {
    DevToolsInbox::Delivery delivery = inbox.Wait(std::nullopt);
    taken.messages.insert(taken.messages.end(), delivery.messages.begin(), delivery.messages.end());
    taken.dropped += delivery.dropped;
    if (delivery.ended) return taken;
  }
}

TEST(DevToolsInbox, DropsOnlyPageChatterPastItsBound) {
  const std::string chatter =
      R"({"method":"Runtime.bindingCalled","params":{"name":"rvxKeeperReport","payload":"{\"event\":\"start\"}"}})";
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
    const Taken taken = TakeAll(bytes, limit);
    EXPECT_THAT(taken.messages, testing::IsSupersetOf({reply, crashed, dialog}));
    EXPECT_EQ(taken.messages.size(), c.kept + 3);
    EXPECT_EQ(taken.dropped, static_cast<std::size_t>(c.floodBefore + c.floodAfter) - c.kept);
  }
}

}  // namespace
}  // namespace rvx
