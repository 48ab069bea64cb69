/*
 * Turns commands into numbered JSON messages and sorts what comes back into replies and events.
 * Command files a reply handler under the message's number, and Receive takes it out when that
 * number comes back. Event handlers are found by session and method instead, and stay until Listen
 * replaces them or Forget removes them.
 */
#include "keeper/devtools/client.h"

namespace rvx {

using nlohmann::json;

std::string JsonText(const json& object, const char* key) {
  if (!object.is_object()) return {};
  const auto value = object.find(key);
  return value != object.end() && value->is_string() ? value->get<std::string>() : std::string();
}

// The result refers into the object itself or to one shared null, so it must not be used after the
// object is gone.
const json& JsonMember(const json& object, const char* key) {
  static const json none;
  if (!object.is_object()) return none;
  const auto value = object.find(key);
  return value != object.end() ? *value : none;
}

void DevToolsClient::Command(std::string_view method, json params, const std::string& sessionId,
                             ReplyHandler onReply) {
  const std::int64_t id = nextId_++;
  json message = {{"id", id}, {"method", method}, {"params", std::move(params)}};
  if (!sessionId.empty()) message["sessionId"] = sessionId;
  // Filed before sending, so a reply that arrives while send_ still runs finds its handler.
  if (onReply) waiting_[id] = std::move(onReply);
  send_(message.dump());
}

void DevToolsClient::Listen(const std::string& sessionId, const std::string& method,
                            EventHandler handler) {
  listeners_[{sessionId, method}] = std::move(handler);
}

void DevToolsClient::Forget(const std::string& sessionId) {
  // The empty id stands for the browser itself, whose listeners stay.
  if (sessionId.empty()) return;
  std::erase_if(listeners_, [&](const auto& listener) { return listener.first.first == sessionId; });
}

void DevToolsClient::Receive(std::string_view text, Clock::time_point at) {
  // With exceptions off, text that does not parse gives a discarded value, which is not an object.
  const json message = json::parse(text, nullptr, false);
  if (!message.is_object()) return;
  const auto id = message.find("id");
  if (id != message.end() && id->is_number_integer()) {
    const auto waiting = waiting_.find(id->get<std::int64_t>());
    if (waiting == waiting_.end()) return;
    // Taken out first: the handler may send commands of its own.
    const ReplyHandler handler = std::move(waiting->second);
    waiting_.erase(waiting);
    handler(JsonMember(message, "result"), at);
    return;
  }
  const std::string method = JsonText(message, "method");
  if (method.empty()) return;
  const auto listener = listeners_.find({JsonText(message, "sessionId"), method});
  if (listener == listeners_.end()) return;
  // A copy: the handler may forget the session, or listen anew.
  const EventHandler handler = listener->second;
  handler(JsonMember(message, "params"), at);
}

}  // namespace rvx
