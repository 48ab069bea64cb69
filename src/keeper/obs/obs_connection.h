// RVX's connection to OBS's WebSocket server on this machine, on a thread of its own, so that an
// OBS that is slow, stuck, closed or gone costs the caption watch nothing: captions wait in a
// short queue (the oldest give way when it is full), every exchange has a time limit, and a
// connection that cannot be made is tried again at an interval, quietly.
//
// Only 127.0.0.1 and ::1 are connected to, at the port of OBS's own server settings, read afresh
// at every attempt from OBS's configuration folder: RVX keeps no password, and one changed in OBS
// is used at the next attempt. The password goes only into the proof of Identify; it is in no
// status text, log line or exception.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace rvx {

// Where the connection stands, for the status line; the log gets one line per change.
struct ObsConnectionStatus {
  enum class State {
    Connected,
    NotRunning,       // nothing listens at the server's port
    ServerOff,        // OBS's settings say its WebSocket server is off
    PasswordRefused,  // the server closed on the password's proof
    IdentifyRefused,  // the server closed on Identify for another reason
    Failed,           // anything else: settings unreadable, no answer in time, a broken exchange
  };
  State state = State::NotRunning;
  // "OBS: connected", "OBS: not running", ...: the line for the log and the status.
  std::string text;
  bool operator==(const ObsConnectionStatus&) const = default;
};

// A recording OBS started or stopped; outputPath is its file (for a transcript beside it).
struct ObsRecordingChange {
  bool started = false;
  std::string outputPath;
  bool operator==(const ObsRecordingChange&) const = default;
};

struct ObsConnectionOptions {
  // OBS's configuration folder (OBSFolder: a portable OBS's); empty: OBS's standard one
  // (ObsConfigFolder), looked up at each attempt.
  std::string obsFolder;
  // The longest wait for each exchange: the TCP connection, the WebSocket handshake, the Hello,
  // the Identified, and the answer to each request.
  std::chrono::milliseconds exchangeLimit{std::chrono::milliseconds(2500)};
  // How long after a failed attempt the next one starts.
  std::chrono::milliseconds retryInterval{std::chrono::seconds(5)};
  // Captions waiting to be sent at most; past it the oldest is dropped.
  std::size_t queueLimit = 16;
};

// Called on the connection's own thread; they must return quickly and must not destroy the
// connection.
struct ObsConnectionCallbacks {
  // When the state or its text changes (never twice the same in a row).
  std::function<void(const ObsConnectionStatus&)> status;
  // When OBS starts or stops streaming, as far as RVX knows (false when the connection ends).
  std::function<void(bool streaming)> streaming;
  // When a recording starts or stops.
  std::function<void(const ObsRecordingChange&)> recording;
};

class ObsConnection {
 public:
  // Starts the thread, which connects at once.
  explicit ObsConnection(ObsConnectionOptions options, ObsConnectionCallbacks callbacks = {});
  // Ends the connection and the thread without waiting on OBS.
  ~ObsConnection();
  ObsConnection(const ObsConnection&) = delete;
  ObsConnection& operator=(const ObsConnection&) = delete;

  // Queues a caption (as OBS takes it: CEA-608 text, at most two rows) and returns at once. It is
  // sent only while OBS streams; otherwise it is let go without a word.
  void SendCaption(std::string text);

  // Captions dropped because the queue was full, since the start.
  std::uint64_t droppedCaptions() const;

 private:
  class Link;
  std::unique_ptr<Link> link_;
};

}  // namespace rvx
