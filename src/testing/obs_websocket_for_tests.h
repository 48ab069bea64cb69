// A small synchronous client of OBS's WebSocket server (obs-websocket 5) for the tests that
// drive a real OBS: it identifies with the password, sends requests and waits for their answers
// and for the stream's and the recording's events. Every exchange has a time limit, so a test
// never hangs on an OBS that does not answer. Built on Boost.Beast and RVX's own messages.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "keeper/obs/obs_protocol.h"

namespace rvx::testing {

class ObsWebSocketForTests {
 public:
  // Connects to ws://127.0.0.1:port, reads Hello, sends Identify with the password and waits
  // for Identified. Throws std::runtime_error saying which step failed and why.
  ObsWebSocketForTests(int port, const std::string& password,
                       std::chrono::milliseconds timeout = std::chrono::seconds(10));
  ~ObsWebSocketForTests();
  ObsWebSocketForTests(const ObsWebSocketForTests&) = delete;
  ObsWebSocketForTests& operator=(const ObsWebSocketForTests&) = delete;

  // Sends a request (op 6) and returns its answer (op 7), with its responseData in
  // `responseData` when given; events that come before it are kept for WaitForOutput. Throws
  // when no answer comes in time.
  ObsResponse Request(const std::string& requestType,
                      const nlohmann::json& requestData = nlohmann::json::object(),
                      nlohmann::json* responseData = nullptr,
                      std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Waits until the stream has sent frames (GetStreamStatus's outputTotalFrames). Between
  // StreamStateChanged's start and its first frame the encoder starts, for half a second or
  // more: a caption sent then goes on the first frame, and its stream time says nothing of
  // when it was sent.
  void WaitForStreamFrames(std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // How long the stream has run, in its own time (GetStreamStatus's outputDuration, ms): a
  // caption sent now goes on a frame of about this stream time (seen 0-170 ms later).
  std::int64_t StreamDuration();
  // Sends SendStreamCaption with RVX's own message.
  ObsResponse SendStreamCaption(const std::string& text);
  // The next StreamStateChanged or RecordStateChanged of that output in that state (such as
  // "OBS_WEBSOCKET_OUTPUT_STARTED"), those already received first. Throws when none comes.
  ObsOutputEvent WaitForOutput(ObsOutputEvent::Output output, const std::string& state,
                               std::chrono::milliseconds timeout = std::chrono::seconds(20));

 private:
  struct Connection;
  // The next message of the server's; throws when none comes in time or the server closed.
  std::string Read(std::chrono::milliseconds timeout);
  void Write(const std::string& text, std::chrono::milliseconds timeout);
  // The answer to the request of that id; events met on the way are kept.
  ObsResponse AwaitResponse(const std::string& id, std::chrono::milliseconds timeout,
                            nlohmann::json* responseData = nullptr);

  std::unique_ptr<Connection> connection_;
  std::deque<ObsOutputEvent> events_;
  int nextRequestId_ = 1;
};

}  // namespace rvx::testing
