#include "keeper/devtools/inbox.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "keeper/devtools/pipe.h"
#include "keeper/transcript/text_report.h"
#include "keeper/watch/page_observer.h"

namespace rvx {
namespace {

// Reads only what tells the worth of a message: whether it has an "id", its "method" and
// "sessionId", all at the top level, and for a binding call its "params" "name" and
// "payload"; everything else is skipped.
class MessageKind : public nlohmann::json_sax<nlohmann::json> {
 public:
  bool hasId = false;
  std::string method;
  std::string sessionId;
  std::string bindingName;
  std::string payload;  // only one short enough to be one of the observer's (a text report's)

  bool null() override { return Value(); }
  bool boolean(bool) override { return Value(); }
  bool number_integer(number_integer_t) override { return Value(); }
  bool number_unsigned(number_unsigned_t) override { return Value(); }
  bool number_float(number_float_t, const string_t&) override { return Value(); }
  bool string(string_t& text) override {
    if (depth_ == 1 && key_ == "method") method = text;
    if (depth_ == 1 && key_ == "sessionId") sessionId = text;
    if (inParams_ && depth_ == 2 && paramKey_ == "name") bindingName = text;
    if (inParams_ && depth_ == 2 && paramKey_ == "payload" &&
        text.size() <= kTextReportPayloadLimit)
      payload = text;
    return Value();
  }
  bool binary(binary_t&) override { return Value(); }
  bool start_object(std::size_t) override {
    if (depth_ == 1) inParams_ = key_ == "params";
    return Open();
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(); }
  bool end_array() override { return Close(); }
  bool key(string_t& name) override {
    if (depth_ == 1) key_ = name;
    if (depth_ == 2) paramKey_ = name;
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
    Value();
    ++depth_;
    return true;
  }
  bool Close() {
    --depth_;
    if (depth_ == 1) inParams_ = false;
    return true;
  }

  int depth_ = 0;
  std::string key_;
  std::string paramKey_;
  bool inParams_ = false;  // within the top level's "params" object
};

// Whether the binding call's payload is the observer's report of anything but a result: an
// object whose "event" is a string. Events this version does not know are kept too.
bool IsReportOtherThanResult(const std::string& payload) {
  const nlohmann::json report = nlohmann::json::parse(payload, nullptr, false);
  if (!report.is_object()) return false;
  const auto event = report.find("event");
  return event != report.end() && event->is_string() && *event != "result";
}

DevToolsMessageWorth WorthOf(const MessageKind& kind) {
  if (kind.hasId) return DevToolsMessageWorth::Needed;
  if (kind.method == "Runtime.bindingCalled") {
    if (kind.bindingName != kObserverBinding) return DevToolsMessageWorth::Chatter;
    if (kind.payload.size() <= kObserverReportLimit && IsReportOtherThanResult(kind.payload))
      return DevToolsMessageWorth::Report;
    // Worth keeping only when the watch will read it as text.
    return transcript::ParseTextReport(kind.payload) ? DevToolsMessageWorth::Text
                                                     : DevToolsMessageWorth::Chatter;
  }
  if (kind.method == "Runtime.consoleAPICalled" || kind.method == "Runtime.exceptionThrown" ||
      kind.method == "Log.entryAdded")
    return DevToolsMessageWorth::Chatter;
  return DevToolsMessageWorth::Needed;
}

}  // namespace

DevToolsMessageWorth WorthOf(std::string_view message) {
  MessageKind kind;
  if (!nlohmann::json::sax_parse(message, &kind)) return DevToolsMessageWorth::Chatter;
  return WorthOf(kind);
}

DevToolsInbox::DevToolsInbox(std::function<std::string()> read, DevToolsInboxLimits limits)
    : limits_(limits),
      // Only a full inbox looks into what comes.
      queue_({.bound = limits.chatter,
              .policy = DropPolicy::Chosen,
              .weight = [](const std::string& message) { return message.size(); },
              .choose = [this](const std::string& message,
                               std::size_t waiting) { return Choose(message, waiting); },
              .taken = [this] { lastTake_ = std::exchange(losses_, {}); }}),
      reader_([this, read = std::move(read)] {
        DevToolsFramer framer;
        for (;;) {
          const std::string bytes = read();
          if (bytes.empty()) {
            queue_.Close();
            return;
          }
          framer.Feed(bytes);
          while (auto message = framer.Next()) queue_.Push(std::move(*message));
        }
      }) {}

DevToolsInbox::~DevToolsInbox() { reader_.join(); }

DropVerdict DevToolsInbox::Choose(const std::string& message, std::size_t waiting) {
  MessageKind kind;
  const DevToolsMessageWorth worth =
      nlohmann::json::sax_parse(message, &kind) ? WorthOf(kind) : DevToolsMessageWorth::Chatter;
  switch (worth) {
    case DevToolsMessageWorth::Needed: return DropVerdict::KeepPastBound;
    case DevToolsMessageWorth::Chatter: return DropVerdict::DropOffered;
    case DevToolsMessageWorth::Text:
      if (waiting + message.size() <= limits_.text) return DropVerdict::KeepPastBound;
      ++losses_.textReportsDropped[kind.sessionId];
      ++losses_.textDropped;
      return DropVerdict::DropOffered;
    case DevToolsMessageWorth::Report:
      // Once one report is lost, the later ones are too: those that get through all came before
      // the loss, and the keeper can take it as the latest word.
      if (!losses_.reportLost && waiting + message.size() <= limits_.report) return DropVerdict::KeepPastBound;
      losses_.reportLost = true;
      losses_.reportsLost.insert(kind.sessionId);
      return DropVerdict::DropOffered;
  }
  return DropVerdict::DropOffered;
}

DevToolsInbox::Delivery DevToolsInbox::Wait(std::optional<Clock::time_point> deadline) {
  BoundedQueue<std::string>::Taken taken = queue_.Take(deadline);
  Delivery delivery;
  delivery.messages = std::move(taken.items);
  delivery.ended = taken.closed;
  delivery.dropped = taken.dropped - lastTake_.textDropped;
  delivery.reportsLost = std::move(lastTake_.reportsLost);
  delivery.textReportsDropped = std::move(lastTake_.textReportsDropped);
  return delivery;
}

}  // namespace rvx
