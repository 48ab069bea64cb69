// The messages of OBS's WebSocket server (obs-websocket 5), as RVX sends and reads them: the
// greeting and identification with the password's proof, requests and their answers, and the
// events of the stream and the recording. Pure: no connection, no clock. Nothing here throws on
// what the server sends, however it is formed.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace rvx {

inline constexpr int kObsRpcVersion = 1;
// eventSubscriptions: the Outputs category (the stream's and the recording's states).
inline constexpr int kObsOutputEvents = 1 << 6;
// requestStatus codes.
inline constexpr int kObsRequestSuccess = 100;
inline constexpr int kObsOutputNotRunning = 501;
// A message longer than this is not read: the server's greetings, answers and events are a
// few hundred bytes.
inline constexpr std::size_t kObsMessageLimit = 64 * 1024;

// Hello (op 0). The challenge and salt come when the server asks for a password.
struct ObsHello {
  struct Challenge {
    std::string challenge;
    std::string salt;
  };
  int rpcVersion = 0;
  std::optional<Challenge> authentication;
};

// Identified (op 2).
struct ObsIdentified {
  int negotiatedRpcVersion = 0;
};

// RequestResponse (op 7). outputActive is GetStreamStatus's answer, where the response has it.
struct ObsResponse {
  std::string requestType;
  std::string requestId;
  bool result = false;
  int code = 0;
  std::string comment;
  std::optional<bool> outputActive;
};

// StreamStateChanged and RecordStateChanged (op 5). outputPath: the recording's file, when the
// event names one.
struct ObsOutputEvent {
  enum class Output { Stream, Record };
  Output output = Output::Stream;
  bool outputActive = false;
  std::string outputState;  // "OBS_WEBSOCKET_OUTPUT_STARTED", "OBS_WEBSOCKET_OUTPUT_STOPPED", ...
  std::string outputPath;
};

// A well-formed message RVX has no use for (another event, a batch answer, a later op).
struct ObsOtherMessage {
  int op = 0;
};

// A message that is not one of the protocol's: not JSON, too long or deep, without its op, or
// with a field of the wrong type. What is wrong, for the log.
struct ObsMalformedMessage {
  std::string reason;
};

using ObsMessage = std::variant<ObsHello, ObsIdentified, ObsResponse, ObsOutputEvent,
                                ObsOtherMessage, ObsMalformedMessage>;

// Reads one text message of the server.
ObsMessage ParseObsMessage(std::string_view text);

// The proof of the password: base64(sha256(base64(sha256(password + salt)) + challenge)). Throws
// std::runtime_error where the system's SHA-256 cannot be loaded.
std::string ObsAuthentication(std::string_view password, std::string_view salt,
                              std::string_view challenge);

// Identify (op 1) in answer to the greeting: RPC version 1, the Outputs events, and the proof
// of `password` when the greeting asked for one.
std::string ObsIdentify(const ObsHello& hello, std::string_view password);

// Request (op 6) SendStreamCaption {captionText}, and GetStreamStatus.
std::string ObsSendStreamCaption(std::string_view requestId, std::string_view captionText);
std::string ObsGetStreamStatus(std::string_view requestId);

// Why the server closed the connection, from the WebSocket close code it gave.
enum class ObsCloseReason {
  PasswordRefused,  // 4009: the proof did not match the server's password
  IdentifyRefused,  // another of the server's own codes (4000-4999): Identify was not taken
  VersionRefused,   // 4010: the server does not speak RPC version 1
  ServerClosed,     // anything else: OBS ended, or the server was turned off
};
ObsCloseReason ObsCloseReasonOf(int closeCode);

}  // namespace rvx
