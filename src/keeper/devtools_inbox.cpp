/*
 * A reader thread cuts the pipe's bytes into messages and queues them under a mutex, and Wait
 * hands the whole queue to its caller. Once the waiting bytes would pass the limit, each message
 * is looked into: page chatter is counted and dropped, anything else is queued even past the
 * bound. That look is a streaming parse which builds no JSON tree. An empty read marks the end and
 * stops the thread.
 */
#include "keeper/devtools_inbox.h"

#include <nlohmann/json.hpp>

#include "keeper/devtools_pipe.h"

namespace rvx {
namespace {

// Reads only what tells chatter from the rest: whether the message has an "id" and its
// "method", both at the top level; everything inside is skipped.
class MessageKind : public nlohmann::json_sax<nlohmann::json> {
 public:
  bool hasId = false;
  std::string method;

  bool null() override { return Value(); }
  bool boolean(bool) override { return Value(); }
  bool number_integer(number_integer_t) override { return Value(); }
  bool number_unsigned(number_unsigned_t) override { return Value(); }
  bool number_float(number_float_t, const string_t&) override { return Value(); }
  bool string(string_t& text) override {
    if (depth_ == 1 && key_ == "method") method = text;
    return Value();
  }
  bool binary(binary_t&) override { return Value(); }
  bool start_object(std::size_t) override { return Open(); }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(); }
  bool end_array() override { return Close(); }
  bool key(string_t& name) override {
    // Deeper keys leave key_ alone: in {"params":{"method":"x"}} it is still "params" when "x"
    // arrives at depth 2, so "x" is not taken as the method.
    if (depth_ == 1) key_ = name;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  bool Value() {
    if (depth_ == 1 && key_ == "id") hasId = true;
    return true;
  }
  bool Open() {
    // Runs before the depth grows, so an "id" whose value is an object or array still counts as
    // top level.
    Value();
    ++depth_;
    return true;
  }
  bool Close() {
    --depth_;
    return true;
  }

  int depth_ = 0;
  std::string key_;
};

}  // namespace

bool IsPageChatter(std::string_view message) {
  MessageKind kind;
  // A failed parse outweighs what was seen before it: {"id":1 cut short is chatter although hasId
  // is already set.
  if (!nlohmann::json::sax_parse(message, &kind)) return true;
  if (kind.hasId) return false;
  return kind.method == "Runtime.bindingCalled" || kind.method == "Runtime.consoleAPICalled" ||
         kind.method == "Runtime.exceptionThrown" || kind.method == "Log.entryAdded";
}

DevToolsInbox::DevToolsInbox(std::function<std::string()> read, std::size_t chatterLimit)
    : reader_([this, read = std::move(read), chatterLimit] {
        DevToolsFramer framer;
        for (;;) {
          // Blocks without holding the mutex, so Wait can take messages meanwhile.
          const std::string bytes = read();
          std::lock_guard lock(mutex_);
          if (bytes.empty()) {
            waiting_.ended = true;
            arrived_.notify_one();
            return;
          }
          framer.Feed(bytes);
          while (auto message = framer.Next()) {
            // Only a full inbox looks into what comes.
            if (waitingBytes_ + message->size() > chatterLimit && IsPageChatter(*message)) {
              ++waiting_.dropped;
              continue;
            }
            waitingBytes_ += message->size();
            waiting_.messages.push_back(std::move(*message));
          }
          arrived_.notify_one();
        }
      }) {}

DevToolsInbox::~DevToolsInbox() { reader_.join(); }

DevToolsInbox::Delivery DevToolsInbox::Wait(std::optional<Clock::time_point> deadline) {
  std::unique_lock lock(mutex_);
  // Drops alone do not end a wait; their count goes out with the next delivery.
  const auto ready = [&] { return waiting_.ended || !waiting_.messages.empty(); };
  if (deadline)
    arrived_.wait_until(lock, *deadline, ready);
  else
    arrived_.wait(lock, ready);
  Delivery delivery;
  delivery.messages.swap(waiting_.messages);
  // Copied and not reset, so every later Wait returns at once.
  delivery.ended = waiting_.ended;
  delivery.dropped = waiting_.dropped;
  waiting_.dropped = 0;
  waitingBytes_ = 0;
  return delivery;
}

}  // namespace rvx
