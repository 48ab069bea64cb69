/*
 * Turns each text of the server into one variant value and builds the JSON texts that go back. A
 * received text passes gates in a fixed order (length, nesting, JSON syntax, an integer op with an
 * object d), and only then does op pick the reader for d. The readers take fields through typed
 * lookups that give nothing for a missing or mistyped field, and report that as an
 * ObsMalformedMessage instead of throwing. Outgoing messages all end in one serializer. No state
 * is kept between calls, so pairing a request's id with its answer is the caller's work.
 */
#include "keeper/obs/obs_protocol.h"

#include <nlohmann/json.hpp>
#include <string>

#include "keeper/obs/base64.h"
#include "platform/sha256.h"

namespace rvx {
namespace {

using nlohmann::json;

// Nesting deeper than this is no message of the protocol's (its deepest is four levels); the
// parser is not handed it.
constexpr int kDepthLimit = 32;

// Counts open brackets in one pass without building anything, so the depth is known before the
// recursive structure exists. With the limit at 32, the 33rd bracket open at once ends the scan.
// Whether brackets match in kind is left to the parser.
bool NestsTooDeep(std::string_view text) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // Skips the escaped character, so the quote in "a\"[" does not end the string and the
      // bracket after it is not counted.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      if (++depth > kDepthLimit) return true;
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return false;
}

std::string Dump(const json& message) {
  // Text that is not UTF-8 (a caption cut by someone else) is sent with U+FFFD, never thrown on.
  return message.dump(-1, ' ', false, json::error_handler_t::replace);
}

// The field as a string, or nothing when it is missing or not a string.
const std::string* StringField(const json& object, const char* name) {
  // The pointer leads into `object` itself and holds only while that JSON lives unchanged, so the
  // readers copy the text they keep.
  const auto found = object.find(name);
  return found != object.end() && found->is_string() ? found->get_ptr<const std::string*>()
                                                     : nullptr;
}

// Takes only numbers written as integers: 1.0 and "1" give nothing. A value such as 99999999999
// also gives nothing, instead of being cut down to 32 bits.
std::optional<int> IntegerField(const json& object, const char* name) {
  const auto found = object.find(name);
  if (found == object.end() || !found->is_number_integer()) return std::nullopt;
  const auto value = found->get<std::int64_t>();
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int>(value);
}

// An empty result means missing or mistyped, which callers must keep apart from a false that was
// sent. The number 1 does not count as true.
std::optional<bool> BooleanField(const json& object, const char* name) {
  const auto found = object.find(name);
  if (found == object.end() || !found->is_boolean()) return std::nullopt;
  return found->get<bool>();
}

ObsMessage ParseHello(const json& d) {
  ObsHello hello;
  const auto version = IntegerField(d, "rpcVersion");
  if (!version) return ObsMalformedMessage{"Hello without its rpcVersion"};
  hello.rpcVersion = *version;
  // Without this key the optional stays empty, and ObsIdentify then sends no proof. A key that is
  // present but null is refused below, as it is no object.
  const auto authentication = d.find("authentication");
  if (authentication != d.end()) {
    if (!authentication->is_object())
      return ObsMalformedMessage{"Hello whose authentication is no object"};
    const std::string* challenge = StringField(*authentication, "challenge");
    const std::string* salt = StringField(*authentication, "salt");
    if (!challenge || !salt)
      return ObsMalformedMessage{"Hello's authentication without its challenge or salt"};
    // Both members are strings, so swapping them would still compile and would give a wrong proof.
    hello.authentication = ObsHello::Challenge{*challenge, *salt};
  }
  return hello;
}

ObsMessage ParseIdentified(const json& d) {
  const auto version = IntegerField(d, "negotiatedRpcVersion");
  if (!version) return ObsMalformedMessage{"Identified without its negotiatedRpcVersion"};
  return ObsIdentified{*version};
}

// A request the server refused is still a well-formed response, with result false. Only the
// comment and responseData may be absent.
ObsMessage ParseResponse(const json& d) {
  ObsResponse response;
  const std::string* type = StringField(d, "requestType");
  const std::string* id = StringField(d, "requestId");
  const auto status = d.find("requestStatus");
  if (!type || !id || status == d.end() || !status->is_object())
    return ObsMalformedMessage{
        "RequestResponse without its requestType, requestId or requestStatus"};
  response.requestType = *type;
  response.requestId = *id;
  const auto result = BooleanField(*status, "result");
  const auto code = IntegerField(*status, "code");
  if (!result || !code) return ObsMalformedMessage{"requestStatus without its result or code"};
  response.result = *result;
  response.code = *code;
  if (const std::string* comment = StringField(*status, "comment")) response.comment = *comment;
  const auto data = d.find("responseData");
  if (data != d.end() && data->is_object())
    response.outputActive = BooleanField(*data, "outputActive");
  return response;
}

// The type is judged before the data, so an event of another type is an ObsOtherMessage even
// without its eventData.
ObsMessage ParseEvent(const json& d) {
  const std::string* type = StringField(d, "eventType");
  if (!type) return ObsMalformedMessage{"Event without its eventType"};
  ObsOutputEvent event;
  if (*type == "StreamStateChanged")
    event.output = ObsOutputEvent::Output::Stream;
  else if (*type == "RecordStateChanged")
    event.output = ObsOutputEvent::Output::Record;
  else
    return ObsOtherMessage{5};
  const auto data = d.find("eventData");
  if (data == d.end() || !data->is_object())
    return ObsMalformedMessage{*type + " without its eventData"};
  const auto active = BooleanField(*data, "outputActive");
  const std::string* state = StringField(*data, "outputState");
  if (!active || !state)
    return ObsMalformedMessage{*type + " without its outputActive or outputState"};
  event.outputActive = *active;
  event.outputState = *state;
  // A recording's path is null while it has none (OBS 29 names it on starting and stopping).
  if (const std::string* path = StringField(*data, "outputPath")) event.outputPath = *path;
  return event;
}

std::string Request(std::string_view type, std::string_view id, json data) {
  // The JSON library reads a list of pairs that each start with a string as an object, so d
  // becomes an object with two keys.
  json message = {{"op", 6}, {"d", {{"requestType", type}, {"requestId", id}}}};
  // Null data leaves the requestData key out altogether, as for GetStreamStatus.
  if (!data.is_null()) message["d"]["requestData"] = std::move(data);
  return Dump(message);
}

}  // namespace

// The length gate comes first, so it bounds the work of both the depth scan and the parser. A text
// of exactly 65536 bytes is still read.
ObsMessage ParseObsMessage(std::string_view text) {
  if (text.size() > kObsMessageLimit)
    return ObsMalformedMessage{"a message of " + std::to_string(text.size()) +
                               " bytes, above the " + std::to_string(kObsMessageLimit) + " read"};
  if (NestsTooDeep(text)) return ObsMalformedMessage{"a message nested too deep"};
  // With exceptions off, a syntax error comes back as a discarded value, which must be tested
  // before any lookup.
  const json message = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (message.is_discarded()) return ObsMalformedMessage{"a message that is not JSON"};
  if (!message.is_object()) return ObsMalformedMessage{"a message that is no JSON object"};
  const auto op = IntegerField(message, "op");
  const auto d = message.find("d");
  if (!op || d == message.end() || !d->is_object())
    return ObsMalformedMessage{"a message without its op or d"};
  // From here on d is known to be an object, which the readers rely on.
  switch (*op) {
    case 0:
      return ParseHello(*d);
    case 2:
      return ParseIdentified(*d);
    case 5:
      return ParseEvent(*d);
    case 7:
      return ParseResponse(*d);
    default:
      return ObsOtherMessage{*op};
  }
}

std::string ObsAuthentication(std::string_view password, std::string_view salt,
                              std::string_view challenge) {
  auto base64Sha256 = [](const std::string& bytes) {
    const Sha256Digest digest = Sha256(bytes);
    return Base64(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
  };
  // The second hash takes the 44 characters of Base64 text, not the 32 digest bytes. Salt and
  // challenge go in as received, without decoding them.
  std::string secret = base64Sha256(std::string(password) + std::string(salt));
  return base64Sha256(secret + std::string(challenge));
}

std::string ObsIdentify(const ObsHello& hello, std::string_view password) {
  json d = {{"rpcVersion", kObsRpcVersion}, {"eventSubscriptions", kObsOutputEvents}};
  // The greeting decides, not the password: an empty password still gives a proof when a challenge
  // came.
  if (hello.authentication)
    d["authentication"] =
        ObsAuthentication(password, hello.authentication->salt, hello.authentication->challenge);
  return Dump(json{{"op", 1}, {"d", std::move(d)}});
}

std::string ObsSendStreamCaption(std::string_view requestId, std::string_view captionText) {
  return Request("SendStreamCaption", requestId, json{{"captionText", captionText}});
}

std::string ObsGetStreamStatus(std::string_view requestId) {
  return Request("GetStreamStatus", requestId, nullptr);
}

ObsCloseReason ObsCloseReasonOf(int closeCode) {
  // 4009 and 4010 lie inside the 4000-4999 range tested below, so they must be picked out first.
  if (closeCode == 4009) return ObsCloseReason::PasswordRefused;
  if (closeCode == 4010) return ObsCloseReason::VersionRefused;
  // 4011: the session was ended from OBS's side, as when it quits.
  if (closeCode >= 4000 && closeCode <= 4999 && closeCode != 4011)
    return ObsCloseReason::IdentifyRefused;
  return ObsCloseReason::ServerClosed;
}

}  // namespace rvx
