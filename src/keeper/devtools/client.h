// The keeper's side of the DevTools protocol, without a transport and without a
// policy: it numbers the commands it sends, hands each reply to the one who
// asked, and routes the browser's events by method and by the session (the
// attached page) they come from. Messages in, messages out; what they mean is the
// caller's business.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

namespace rvx {

class DevToolsClient {
 public:
  using Clock = std::chrono::steady_clock;
  using Send = std::function<void(const std::string& json)>;
  // The reply's "result" (null when the reply has none, an error reply among them) and the time
  // the reply came.
  using ReplyHandler = std::function<void(const nlohmann::json& result, Clock::time_point at)>;
  // The event's "params" (null when it has none) and the time the event came.
  using EventHandler = std::function<void(const nlohmann::json& params, Clock::time_point at)>;

  explicit DevToolsClient(Send send) : send_(std::move(send)) {}

  // Sends the command, to the browser itself for an empty sessionId, else to the attached
  // page's session; onReply, when given, gets its reply.
  void Command(std::string_view method, nlohmann::json params, const std::string& sessionId = {},
               ReplyHandler onReply = {});
  // The events of the method from the session (empty: the browser's own) go to the handler,
  // in place of any it had.
  void Listen(const std::string& sessionId, const std::string& method, EventHandler handler);
  // The session has gone: its events reach no one any more.
  void Forget(const std::string& sessionId);

  // One message from the browser: a reply goes to whoever asked for it, an event to whoever
  // listens for it. Malformed messages, replies nobody waits for and events nobody listens for
  // are dropped.
  void Receive(std::string_view message, Clock::time_point at);

 private:
  Send send_;
  std::int64_t nextId_ = 1;
  std::map<std::int64_t, ReplyHandler> waiting_;
  std::map<std::pair<std::string, std::string>, EventHandler> listeners_;  // by session, method
};

// A string member of a JSON object, or "" when it is missing or not a string.
std::string JsonText(const nlohmann::json& object, const char* key);
// A member of a JSON object, or null when it is missing or the object is none.
const nlohmann::json& JsonMember(const nlohmann::json& object, const char* key);

}  // namespace rvx
