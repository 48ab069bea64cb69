/*
 * Drives the client with no browser: what it sends is parsed back into a list, and the test plays
 * the browser by feeding it messages. Handlers write what they get as text lines into one shared
 * list, so a single comparison at the end of a test checks content, order and that nothing extra
 * was delivered.
 */
#include "keeper/devtools/client.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace rvx {
namespace {

using nlohmann::json;
using ::testing::ElementsAre;

// The send callback and the handlers from Hear keep a pointer to this object, so it must stay in
// place and outlive them.
struct Client {
  std::vector<json> sent;
  std::vector<std::string> heard;
  DevToolsClient client{[this](const std::string& text) { sent.push_back(json::parse(text)); }};
  DevToolsClient::Clock::time_point now{};

  void Receive(const json& message) { client.Receive(message.dump(), now); }
  DevToolsClient::ReplyHandler Hear(std::string who) {
    return [this, who](const json& result, DevToolsClient::Clock::time_point) {
      heard.push_back(who + " " + result.dump());
    };
  }
};

TEST(DevToolsClient, NumbersCommandsAndHandsEachReplyToWhoAsked) {
  Client c;
  c.client.Command("Target.getTargets", json::object(), "", c.Hear("targets"));
  // Without a handler the command still uses up number 2, so the next one is 3, and the reply to 2
  // below finds nobody waiting.
  c.client.Command("Runtime.enable", json::object(), "session-1");
  c.client.Command("Runtime.evaluate", {{"expression", "0"}}, "session-1", c.Hear("ping"));
  EXPECT_EQ(c.sent[0], (json{{"id", 1}, {"method", "Target.getTargets"}, {"params", json::object()}}));
  EXPECT_EQ(c.sent[2], (json{{"id", 3}, {"method", "Runtime.evaluate"}, {"params", {{"expression", "0"}}},
                             {"sessionId", "session-1"}}));
  // Out of order; an error reply carries no result; a reply to nobody, or twice, reaches no one.
  c.Receive({{"id", 3}, {"sessionId", "session-1"}, {"error", {{"code", -32000}}}});
  c.Receive({{"id", 2}, {"result", json::object()}});
  // The first reply with id 1 takes its handler out, so the same message again is dropped; 99 was
  // never given out.
  c.Receive({{"id", 1}, {"result", {{"targetInfos", json::array()}}}});
  c.Receive({{"id", 1}, {"result", {{"targetInfos", json::array()}}}});
  c.Receive({{"id", 99}, {"result", json::object()}});
  EXPECT_THAT(c.heard, ElementsAre("ping null", "targets {\"targetInfos\":[]}"));
}

TEST(DevToolsClient, RoutesEventsByMethodAndSession) {
  Client c;
  const auto listen = [&](const std::string& session, const std::string& method) {
    c.client.Listen(session, method, [&c, session, method](const json& params, DevToolsClient::Clock::time_point) {
      c.heard.push_back((session.empty() ? "browser" : session) + " " + method + " " + params.dump());
    });
  };
  listen("", "Target.targetCrashed");
  listen("session-1", "Runtime.bindingCalled");
  listen("session-2", "Runtime.bindingCalled");
  c.Receive({{"method", "Runtime.bindingCalled"}, {"params", {{"payload", "a"}}}, {"sessionId", "session-2"}});
  c.Receive({{"method", "Runtime.bindingCalled"}, {"params", {{"payload", "b"}}}});  // from no session
  c.Receive({{"method", "Runtime.consoleAPICalled"}, {"params", json::object()}, {"sessionId", "session-1"}});
  c.Receive({{"method", "Target.targetCrashed"}, {"params", {{"targetId", "t"}}}});
  c.client.Forget("session-2");
  c.Receive({{"method", "Runtime.bindingCalled"}, {"params", {{"payload", "c"}}}, {"sessionId", "session-2"}});
  // Forgetting session-2 leaves session-1's listener for the same method in place; with no params
  // it hears null.
  c.Receive({{"method", "Runtime.bindingCalled"}, {"sessionId", "session-1"}});
  // Each fails at a different check: text that does not parse, an array, a method that is not a
  // string, an id that is not an integer with no method beside it, and empty text.
  for (const char* malformed : {"not json", "[1]", "{\"method\":7}", "{\"id\":\"1\"}", ""})
    c.client.Receive(malformed, c.now);
  EXPECT_THAT(c.heard, ElementsAre("session-2 Runtime.bindingCalled {\"payload\":\"a\"}",
                                   "browser Target.targetCrashed {\"targetId\":\"t\"}",
                                   "session-1 Runtime.bindingCalled null"));
}

// A handler answers by sending, and may forget the very session it hears.
TEST(DevToolsClient, AHandlerMaySendAndForget) {
  Client c;
  c.client.Listen("s", "Page.javascriptDialogOpening", [&](const json&, DevToolsClient::Clock::time_point) {
    c.client.Forget("s");
    c.client.Command("Page.handleJavaScriptDialog", {{"accept", false}}, "s", c.Hear("handled"));
  });
  c.Receive({{"method", "Page.javascriptDialogOpening"}, {"sessionId", "s"}});
  // The listener is gone after the first event, so this one sends no second command.
  c.Receive({{"method", "Page.javascriptDialogOpening"}, {"sessionId", "s"}});
  ASSERT_EQ(c.sent.size(), 1u);
  // Forget drops listeners only, so the reply still reaches the handler of a command sent to the
  // forgotten session.
  c.Receive({{"id", c.sent[0]["id"]}, {"result", json::object()}});
  EXPECT_THAT(c.heard, ElementsAre("handled {}"));
}

}  // namespace
}  // namespace rvx
