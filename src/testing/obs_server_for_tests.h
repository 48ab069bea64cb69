// A WebSocket server on 127.0.0.1 that plays OBS's (obs-websocket 5) for the OBS connection's
// tests: Hello with or without a password's challenge, Identified or a close on a wrong proof,
// answers to GetStreamStatus and SendStreamCaption (501 while not streaming), the stream's and the
// recording's events on the test's word; and, as asked, a close or a silence at one step. It
// records what the client sent. Its own thread; a port of the system's choosing.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rvx {

struct ObsServerScript {
  // The steps of a connection, for a close or a silence there.
  enum class Step {
    None,
    Accept,     // the TCP connection taken, before the WebSocket handshake
    Handshake,  // the WebSocket open, before Hello
    Identify,   // Identify received, before Identified
    Request,    // the first request received, before its answer
  };
  // Hello asks for a password: its challenge and salt, and the only proof taken (else the
  // connection is closed with 4009, as OBS does).
  struct Password {
    std::string challenge;
    std::string salt;
    std::string authentication;
  };
  std::optional<Password> password;
  Step closeAt = Step::None;  // the connection ends there (a WebSocket close from Identify on)
  Step stallAt = Step::None;  // nothing more is sent there, and the connection stays open
  bool streaming = false;
  // Another program at the port: the handshake is answered 404 and the connection closed.
  bool notWebSocket = false;
};

class ObsServerForTests {
 public:
  // Bound to a free port at once; `listening` false leaves the port refusing connections until
  // Listen().
  explicit ObsServerForTests(ObsServerScript script = {}, bool listening = true);
  ~ObsServerForTests();
  ObsServerForTests(const ObsServerForTests&) = delete;
  ObsServerForTests& operator=(const ObsServerForTests&) = delete;

  std::uint16_t port() const { return port_; }
  void Listen();

  // OBS starts or stops streaming; `announce` sends StreamStateChanged to the clients identified.
  void SetStreaming(bool streaming, bool announce = true);
  // RecordStateChanged with the state ("OBS_WEBSOCKET_OUTPUT_STARTED", ...) and the path.
  void SendRecordState(bool active, const std::string& state, const std::string& path);
  // While held, answers wait; releasing sends them.
  void HoldAnswers(bool hold);

  struct Caption {
    std::string text;
    std::chrono::steady_clock::time_point received;
  };
  int connections() const;  // TCP connections taken
  int identified() const;   // connections identified
  std::vector<std::string> authentications() const;  // Identify's, in order ("" for none)
  std::vector<int> eventSubscriptions() const;        // Identify's, in order
  std::vector<std::string> requestTypes() const;
  std::vector<Caption> captions() const;

  // Polls `condition` until it holds or `limit` passes; whether it holds.
  static bool WaitUntil(const std::function<bool()>& condition,
                        std::chrono::milliseconds limit = std::chrono::seconds(10));

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
  std::uint16_t port_ = 0;
};

// OBS 30's plugin_config/obs-websocket/config.json in `obsFolder`, made where missing.
void WriteObsWebSocketConfigForTests(const std::string& obsFolder, bool enabled,
                                     std::uint16_t port, const std::string& password);

}  // namespace rvx
