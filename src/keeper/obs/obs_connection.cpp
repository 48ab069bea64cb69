/*
 * Keeps one WebSocket connection to the OBS server on this computer, and sends it captions while
 * OBS streams. Each attempt reads the server's settings, tries the IPv4 and then the IPv6 loopback
 * address, and goes through handshake, Hello and Identify; after that, one read is always pending
 * for events and answers, and requests go out one by one. A failed attempt or a broken connection
 * ends in Fail, which clears the state, reports and schedules the next attempt. All this runs on
 * the Link's own thread; callers share only the caption queue, its flag and the count of dropped
 * captions with it.
 */
#include "keeper/obs/obs_connection.h"

#include "platform/socket_start.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <algorithm>
#include <atomic>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <variant>
#include <vector>

#include "keeper/obs/obs_protocol.h"
#include "keeper/obs/obs_server_settings.h"
#include "platform/obs_config_folder.h"

namespace rvx {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using State = ObsConnectionStatus::State;

constexpr const char* kConnected = "OBS: connected";
constexpr const char* kNotRunning = "OBS: not running";
constexpr const char* kServerOff =
    "OBS: its WebSocket server is off (Tools \u203A WebSocket Server Settings)";
constexpr const char* kPasswordRefused = "OBS: the password was refused";

// "2.5 s", "5 s".
std::string Seconds(std::chrono::milliseconds time) {
  const auto ms = time.count();
  std::string text = std::to_string(ms / 1000);
  if (ms % 1000 != 0) {
    // Adding 1000 and cutting off the first digit keeps the leading zeros: 2050 ms leaves 50, then
    // "1050", "050" and "05", giving "2.05 s". The loop stops in time because the remainder is not
    // zero here.
    std::string fraction = std::to_string(1000 + ms % 1000).substr(1);
    while (fraction.back() == '0') fraction.pop_back();
    text += "." + fraction;
  }
  return text + " s";
}

}  // namespace

class ObsConnection::Link {
 public:
  // The work guard keeps io_.run() from returning while nothing is pending. The thread starts in
  // the body, when all the members it uses exist.
  Link(ObsConnectionOptions options, ObsConnectionCallbacks callbacks)
      : options_(std::move(options)),
        callbacks_(std::move(callbacks)),
        work_(asio::make_work_guard(io_)),
        retry_(io_),
        deadline_(io_) {
    asio::post(io_, [this] { Attempt(); });
    thread_ = std::thread([this] { Run(); });
  }

  ~Link() {
    // Nothing is waited on: an attempt or a request under way is dropped with its socket.
    io_.stop();
    // Waits at most for the handler now running, after which session_ can be touched from here.
    // The Link must therefore not be destroyed from one of its own callbacks, which would make the
    // thread join itself, nor under a lock that a callback waits for.
    thread_.join();
    if (session_) {
      beast::error_code ignored;
      session_->ws.next_layer().close(ignored);
    }
  }

  void SendCaption(std::string text) {
    {
      std::lock_guard lock(mutex_);
      // Not streaming (or not connected): the caption has no stream to go into.
      if (!takingCaptions_) return;
      // A full queue loses its oldest caption: with a limit of 2, "a" and "b" waiting and "c"
      // arriving, "a" goes and dropped_ grows by one. The max makes a limit of 0 work as 1;
      // otherwise pop_front would run on an empty queue. Captions turned away above for want of a
      // stream are not counted.
      if (queue_.size() >= std::max<std::size_t>(options_.queueLimit, 1)) {
        queue_.pop_front();
        ++dropped_;
      }
      queue_.push_back(std::move(text));
    }
    // Pump uses the session, which belongs to the connection's thread, so it is posted there and
    // not called.
    asio::post(io_, [this] { Pump(); });
  }

  std::uint64_t dropped() const { return dropped_.load(); }

 private:
  // One attempt's connection; the completions of an earlier one find it gone and do nothing.
  struct Session {
    explicit Session(asio::io_context& io) : ws(io) {}
    websocket::stream<tcp::socket> ws;
    beast::flat_buffer incoming;
    std::string outgoing;
    std::string where;  // "127.0.0.1:4455"
  };
  using SessionPointer = std::shared_ptr<Session>;

  // run() returns normally only after the destructor's stop(). An exception from a handler leaves
  // run() early, with the io_context still usable, so the loop enters it again and carries out the
  // retry that Fail has scheduled.
  void Run() {
    for (;;) {
      try {
        io_.run();
        return;
      } catch (const std::exception& error) {
        // A callback's own fault, or a library's: the attempt ends and the next one follows.
        Fail(State::Failed, std::string("OBS: the connection failed: ") + error.what());
      }
    }
  }

  // Settings are read anew at each attempt, so a server turned on, a new port or a changed
  // password takes effect at the next retry, without a restart of the captions.
  void Attempt() {
    const std::string folder =
        options_.obsFolder.empty() ? ObsConfigFolder("") : options_.obsFolder;
    ObsServerSettingsReading reading = ReadObsServerSettings(folder);
    if (!reading.settings) return Fail(State::Failed, "OBS: " + reading.problem);
    if (!reading.settings->serverEnabled) return Fail(State::ServerOff, kServerOff);
    password_ = reading.settings->serverPassword;
    const std::uint16_t port = reading.settings->serverPort;
    endpoints_ = {tcp::endpoint(asio::ip::address_v4::loopback(), port),
                  tcp::endpoint(asio::ip::address_v6::loopback(), port)};
    anyTimedOut_ = false;
    ConnectTo(0);
  }

  // Each address with its own time limit: a port that refuses at once on one may answer on the
  // other.
  void ConnectTo(std::size_t index) {
    if (index == endpoints_.size()) {
      // One timeout among the addresses is enough for "no answer": something may be there but
      // silent. Only if each connect ended with an error before its limit does OBS count as not
      // running.
      if (anyTimedOut_)
        return Fail(State::Failed, "OBS: no answer at port " +
                                       std::to_string(endpoints_[0].port()) + " within " +
                                       Seconds(options_.exchangeLimit) + "; trying again every " +
                                       Seconds(options_.retryInterval));
      return Fail(State::NotRunning, kNotRunning);
    }
    auto session = std::make_shared<Session>(io_);
    const tcp::endpoint endpoint = endpoints_[index];
    session->where = (endpoint.address().is_v6() ? "[::1]:" : "127.0.0.1:") +
                     std::to_string(endpoint.port());
    // A longer message makes the read fail, which ends the connection in place of growing the
    // buffer.
    session->ws.read_message_max(kObsMessageLimit);
    // From here on the completions of the previous address find another session and return.
    session_ = session;
    const std::uint64_t arm = ++armed_;
    deadline_.expires_after(options_.exchangeLimit);
    deadline_.async_wait([this, session, arm](beast::error_code error) {
      // A wait that has run out may already be queued, without an error, when the timer is set
      // anew or cancelled. The number tells it apart: a wait armed as 7 does nothing once armed_
      // is 8.
      if (error || session != session_ || arm != armed_) return;
      // The connect ends with an error and the next address is tried.
      anyTimedOut_ = true;
      beast::error_code ignored;
      session->ws.next_layer().close(ignored);
    });
    session->ws.next_layer().async_connect(
        endpoint, [this, session, index](beast::error_code error) {
          if (session != session_) return;
          // After the last address the index equals the list's size, and ConnectTo reports the
          // failure.
          if (error) return ConnectTo(index + 1);
          Handshake();
        });
  }

  void Handshake() {
    const SessionPointer session = session_;
    session->ws.set_option(websocket::stream_base::decorator([](websocket::request_type& request) {
      request.set(beast::http::field::user_agent, "RVX");
      // Asks for the JSON form of the protocol, in text messages, which is what ParseObsMessage is
      // given.
      request.set(beast::http::field::sec_websocket_protocol, "obswebsocket.json");
    }));
    Arm("opening the WebSocket");
    // `where` is also the Host header of the request.
    session->ws.async_handshake(session->where, "/", [this, session](beast::error_code error) {
      if (session != session_) return;
      // Closed midway (OBS quitting) rather than answered by something else at the port.
      if (error == beast::http::error::end_of_stream || error == asio::error::eof ||
          error == asio::error::connection_reset || error == asio::error::connection_aborted ||
          error == asio::error::broken_pipe)
        return Ended(error);
      if (error)
        return Fail(State::Failed, "OBS: " + session->where +
                                       " answers, but not as OBS's WebSocket server (" +
                                       error.message() +
                                       "): check the port in Tools \u203A WebSocket Server "
                                       "Settings; trying again every " +
                                       Seconds(options_.retryInterval));
      Arm("the greeting (Hello)");
      Read([this](const ObsMessage& message) { OnHello(message); });
    });
  }

  // Reads one message and hands it to `then`; a close or a broken read ends the attempt.
  template <typename Then>
  void Read(Then then) {
    // One read at a time: a stream allows no second one while the first is pending, so the next
    // Read is started from `then` or later. The captured pointer keeps the socket and its buffer
    // alive even if the attempt ends meanwhile.
    const SessionPointer session = session_;
    session->ws.async_read(session->incoming, [this, session, then](beast::error_code error,
                                                                   std::size_t) {
      if (session != session_) return;
      if (error) return Ended(error);
      const std::string text = beast::buffers_to_string(session->incoming.data());
      // Emptied before `then` runs, as `then` may start the next read into this buffer and the old
      // message would stand in front of the new one.
      session->incoming.consume(session->incoming.size());
      then(ParseObsMessage(text));
    });
  }

  // The text moves into the session because the buffer must stay in place until the write
  // completes. There is one such buffer, so a second Write must wait for the first: Identify goes
  // out before Pump is let through, and from then on writing_ keeps them apart.
  void Write(std::string text, std::function<void()> then) {
    const SessionPointer session = session_;
    session->outgoing = std::move(text);
    session->ws.text(true);
    session->ws.async_write(asio::buffer(session->outgoing),
                            [this, session, then](beast::error_code error, std::size_t) {
                              if (session != session_) return;
                              if (error) return Ended(error);
                              then();
                            });
  }

  void OnHello(const ObsMessage& message) {
    const auto* hello = std::get_if<ObsHello>(&message);
    if (!hello) return Unexpected(message, "its greeting (Hello)");
    std::string identify;
    try {
      identify = ObsIdentify(*hello, password_.ForAuthentication());
    } catch (const std::exception& error) {
      // The system's SHA-256 could not be loaded; the text names the library, not the password.
      return Fail(State::Failed,
                  std::string("OBS: the password's proof cannot be made: ") + error.what());
    }
    // One limit for both sending Identify and getting its answer.
    Arm("the answer to Identify");
    Write(std::move(identify), [this] {
      Read([this](const ObsMessage& message) { OnIdentified(message); });
    });
  }

  void OnIdentified(const ObsMessage& message) {
    if (!std::holds_alternative<ObsIdentified>(message))
      return Unexpected(message, "its answer to Identify (Identified)");
    // A connected but quiet OBS is normal, so no limit runs between requests; Pump arms one for
    // each request.
    Disarm();
    connected_ = true;
    statusAsked_ = false;
    Report({State::Connected, kConnected});
    // Reading starts before the first request, so its answer, an event or the server's closing is
    // noticed at any time.
    ReadEvents();
    Pump();
  }

  void ReadEvents() {
    Read([this](const ObsMessage& message) {
      OnMessage(message);
      // The message may have ended the attempt (a callback's exception does so in Run).
      if (session_) ReadEvents();
    });
  }

  void OnMessage(const ObsMessage& message) {
    if (const auto* response = std::get_if<ObsResponse>(&message)) {
      // Only the answer to the request under way counts; one with another id must neither stop its
      // time limit nor let the next request out.
      if (!awaiting_ || *awaiting_ != response->requestId) return;
      awaiting_.reset();
      Disarm();
      // A refused GetStreamStatus, or an answer without outputActive, counts as not streaming, and
      // captions are then turned away until a stream event says otherwise. If OBS refuses a
      // caption for another reason, only that caption is lost and the queue goes on.
      if (response->requestType == "GetStreamStatus")
        SetStreaming(response->result && response->outputActive.value_or(false));
      else if (response->code == kObsOutputNotRunning)
        SetStreaming(false);  // a stop whose event was missed
      Pump();
    } else if (const auto* event = std::get_if<ObsOutputEvent>(&message)) {
      // Any stream event carries the state in outputActive. For recordings only the two final
      // states count, so one in between, such as a pause, neither begins nor ends a transcript.
      if (event->output == ObsOutputEvent::Output::Stream) {
        SetStreaming(event->outputActive);
      } else if (event->outputState == "OBS_WEBSOCKET_OUTPUT_STARTED" ||
                 event->outputState == "OBS_WEBSOCKET_OUTPUT_STOPPED") {
        if (callbacks_.recording)
          callbacks_.recording(
              {event->outputState == "OBS_WEBSOCKET_OUTPUT_STARTED", event->outputPath});
      }
    }
    // Other events, later ops and messages RVX cannot read change nothing.
  }

  // Sends what is due: first the stream's state, then the captions one at a time, each after the
  // answer to the one before (so that each has its own time limit).
  void Pump() {
    // Called whenever something may have become possible, and goes on only when connected and
    // idle. Both flags are needed, since the answer may be handled before the write's own
    // completion: the Pump after the answer then stops at writing_, and the one after the write
    // sends the next request.
    if (!session_ || !connected_ || writing_ || awaiting_) return;
    std::string request;
    // Counted on over reconnects, so no id is used twice. A number spent while the queue is empty
    // leaves a gap, which does no harm.
    const std::string id = std::to_string(++requests_);
    if (!statusAsked_) {
      statusAsked_ = true;
      request = ObsGetStreamStatus(id);
      Arm("the answer to GetStreamStatus");
    } else {
      std::lock_guard lock(mutex_);
      if (queue_.empty()) return;
      request = ObsSendStreamCaption(id, queue_.front());
      // Taken out before it is sent, so a caption whose request fails is not repeated on a later
      // connection.
      queue_.pop_front();
      Arm("the answer to SendStreamCaption");
    }
    awaiting_ = id;
    writing_ = true;
    Write(std::move(request), [this] {
      writing_ = false;
      Pump();
    });
  }

  void SetStreaming(bool streaming) {
    {
      // Flag and queue change under one lock, so SendCaption cannot add a caption between the two
      // and have it wait for the next stream. The callback below runs without the lock and may
      // itself call SendCaption.
      std::lock_guard lock(mutex_);
      takingCaptions_ = streaming;
      if (!streaming) queue_.clear();
    }
    if (streaming == streaming_) return;
    streaming_ = streaming;
    if (callbacks_.streaming) callbacks_.streaming(streaming);
  }

  // The time limit of the exchange now under way.
  void Arm(std::string what) {
    // Setting the timer again cancels the wait before it, so one limit runs at a time. Running out
    // ends the whole attempt here, while in ConnectTo it only moves on to the next address.
    const SessionPointer session = session_;
    const std::uint64_t arm = ++armed_;
    deadline_.expires_after(options_.exchangeLimit);
    deadline_.async_wait([this, session, arm, what](beast::error_code error) {
      if (error || session != session_ || arm != armed_) return;
      Fail(State::Failed, "OBS: no answer from " + session->where + " within " +
                              Seconds(options_.exchangeLimit) + " (" + what +
                              "); trying again every " + Seconds(options_.retryInterval));
    });
  }

  void Disarm() {
    // The new number stops a wait that is already queued; cancel() stops one still pending.
    ++armed_;
    deadline_.cancel();
  }

  // The read or the write ended: the server closed (with its reason) or the connection broke.
  void Ended(beast::error_code error) {
    const std::string where = session_->where;
    if (error == websocket::error::closed) {
      const websocket::close_reason reason = session_->ws.reason();
      const int code = reason.code;
      // These refusals get a state of their own, while ServerClosed goes on to the general text
      // below. All of them pass through Fail, so a refused password is tried again too, with the
      // settings read anew.
      switch (ObsCloseReasonOf(code)) {
        case ObsCloseReason::PasswordRefused:
          return Fail(State::PasswordRefused, kPasswordRefused);
        case ObsCloseReason::VersionRefused:
          return Fail(State::IdentifyRefused,
                      "OBS: it refused RVX's Identify: its server does not speak RPC version 1 "
                      "(close code 4010); OBS 28 or later is needed");
        case ObsCloseReason::IdentifyRefused:
          return Fail(State::IdentifyRefused, "OBS: it refused RVX's Identify (close code " +
                                                  std::to_string(code) + ")");
        case ObsCloseReason::ServerClosed:
          break;
      }
      return Fail(State::Failed, "OBS: its server at " + where +
                                     " closed the connection (close code " + std::to_string(code) +
                                     "); trying again every " + Seconds(options_.retryInterval));
    }
    Fail(State::Failed, "OBS: the connection to " + where + " ended (" + error.message() +
                            "); trying again every " + Seconds(options_.retryInterval));
  }

  void Unexpected(const ObsMessage& message, const std::string& expected) {
    const auto* malformed = std::get_if<ObsMalformedMessage>(&message);
    Fail(State::Failed, "OBS: its server at " + session_->where + " sent " +
                            (malformed ? malformed->reason : "another message") + " in place of " +
                            expected + "; trying again every " + Seconds(options_.retryInterval));
  }

  // Ends the attempt (or the connection), says why, and tries again after the interval.
  void Fail(State state, std::string text) {
    if (session_) {
      beast::error_code ignored;
      session_->ws.next_layer().close(ignored);
      session_.reset();
    }
    Disarm();
    connected_ = false;
    writing_ = false;
    awaiting_.reset();
    SetStreaming(false);
    Report({state, std::move(text)});
    // Setting the timer cancels a retry already waiting, so there is never more than one attempt
    // ahead.
    retry_.expires_after(options_.retryInterval);
    retry_.async_wait([this](beast::error_code error) {
      if (!error) Attempt();
    });
  }

  void Report(ObsConnectionStatus status) {
    // Retries that end the same way are told once: with an interval of 5 s, a minute without OBS
    // makes about twelve attempts and one report.
    if (status == reported_) return;
    reported_ = status;
    if (callbacks_.status) callbacks_.status(*reported_);
  }

  const ObsConnectionOptions options_;
  const ObsConnectionCallbacks callbacks_;
  // Declared before the guard and the timers, which are built from it and must be destroyed before
  // it.
  asio::io_context io_;
  asio::executor_work_guard<asio::io_context::executor_type> work_;
  asio::steady_timer retry_;
  asio::steady_timer deadline_;

  // The caller's side.
  std::mutex mutex_;
  // Holds captions only while takingCaptions_ is true; mutex_ guards both.
  std::deque<std::string> queue_;
  bool takingCaptions_ = false;
  std::atomic<std::uint64_t> dropped_{0};

  // The connection's thread only.
  SessionPointer session_;
  ObsPassword password_;
  std::vector<tcp::endpoint> endpoints_;
  bool anyTimedOut_ = false;
  std::uint64_t armed_ = 0;
  bool connected_ = false;
  bool statusAsked_ = false;
  bool writing_ = false;
  bool streaming_ = false;
  // The id of the request whose answer is due; empty when none is.
  std::optional<std::string> awaiting_;
  std::uint64_t requests_ = 0;
  std::optional<ObsConnectionStatus> reported_;

  std::thread thread_;
};

// The comma expression starts the sockets before the Link is made, whose thread begins its first
// attempt at once.
ObsConnection::ObsConnection(ObsConnectionOptions options, ObsConnectionCallbacks callbacks)
    : link_((StartSockets(), std::make_unique<Link>(std::move(options), std::move(callbacks)))) {}

// Destroying the Link joins its thread, so no callback runs after this returns.
ObsConnection::~ObsConnection() = default;

void ObsConnection::SendCaption(std::string text) { link_->SendCaption(std::move(text)); }

std::uint64_t ObsConnection::droppedCaptions() const { return link_->dropped(); }

}  // namespace rvx
