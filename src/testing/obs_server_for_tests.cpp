/*
 * Plays the OBS side of the obs-websocket protocol for a test, on a free loopback port, with the
 * stalls, closings and refusals an ObsServerScript asks for. One thread does the network work: it
 * greets a connection with a hello (op 0), takes its identification (op 1, answered by op 2) and
 * answers its requests (op 6) with op 7. Calls from the test are posted to that thread, so
 * sessions and held answers need no lock; what the test reads back is recorded under a mutex. The
 * thread must run before listening starts, because Listen waits for it. A separate function writes
 * a settings file that names such a server.
 */
#include "testing/obs_server_for_tests.h"

#include "platform/socket_start.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <thread>

namespace rvx {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using nlohmann::json;
using Step = ObsServerScript::Step;

class ObsServerForTests::Impl {
 public:
  explicit Impl(ObsServerScript script) : script_(std::move(script)), work_(asio::make_work_guard(io_)), acceptor_(io_) {
    acceptor_.open(tcp::v4());
    // Port 0 lets the system choose a free one. The port is bound but refuses connections until
    // Listen, so a test can know the address of a server that is not up yet.
    acceptor_.bind(tcp::endpoint(asio::ip::address_v4::loopback(), 0));
  }

  // To be called once: assigning to a thread_ that is still running would terminate the program.
  // The work guard keeps run() from returning while nothing is pending, as before Listen.
  void Start() { thread_ = std::thread([this] { io_.run(); }); }

  ~Impl() {
    // Stopping comes before joining, because work_ would otherwise keep run() going and join()
    // would never return.
    io_.stop();
    if (thread_.joinable()) thread_.join();
  }

  std::uint16_t port() const { return acceptor_.local_endpoint().port(); }

  // Returns once the port takes connections.
  void Listen() {
    // The lambda may hold this local by reference only because the function waits below until the
    // value is set. Called without the running thread, it would wait forever.
    std::promise<void> listening;
    asio::post(io_, [this, &listening] {
      acceptor_.listen();
      Accept();
      listening.set_value();
    });
    listening.get_future().wait();
  }

  // Returns before the change has taken effect. With announce false, clients are told nothing and
  // find out only by asking for GetStreamStatus or by how a caption is answered.
  void SetStreaming(bool streaming, bool announce) {
    asio::post(io_, [this, streaming, announce] {
      {
        std::lock_guard lock(mutex_);
        script_.streaming = streaming;
      }
      if (announce)
        Broadcast(Event("StreamStateChanged",
                        {{"outputActive", streaming},
                         {"outputState", streaming ? "OBS_WEBSOCKET_OUTPUT_STARTED"
                                                   : "OBS_WEBSOCKET_OUTPUT_STOPPED"}}));
    });
  }

  void SendRecordState(bool active, const std::string& state, const std::string& path) {
    asio::post(io_, [this, active, state, path] {
      Broadcast(Event("RecordStateChanged",
                      {{"outputActive", active}, {"outputState", state}, {"outputPath", path}}));
    });
  }

  // Holds back answers to requests only; hellos, identifications and events still go out. Letting
  // go sends the held answers in the order their requests came, each to its own session.
  void HoldAnswers(bool hold) {
    asio::post(io_, [this, hold] {
      holding_ = hold;
      if (hold) return;
      for (auto& [session, answer] : held_) Send(session, std::move(answer));
      held_.clear();
    });
  }

  // Guards the records below, which the network thread writes while the test's thread reads them.
  mutable std::mutex mutex_;
  int connections_ = 0;
  // Counts successful identifications since the start, and does not fall when a client leaves. A
  // client that connects twice and is let in once gives connections_ 2 and identified_ 1.
  int identified_ = 0;
  std::vector<std::string> authentications_;
  std::vector<int> subscriptions_;
  std::vector<std::string> requestTypes_;
  std::vector<Caption> captions_;

 private:
  // One client's connection, used on the network thread only. Handlers hold it by shared pointer,
  // so it outlives each operation started on it.
  struct Session {
    explicit Session(tcp::socket socket) : ws(std::move(socket)) {}
    websocket::stream<tcp::socket> ws;
    beast::flat_buffer incoming;
    std::deque<std::string> outgoing;
    bool writing = false;
    bool identified = false;
    bool requested = false;
  };
  using SessionPointer = std::shared_ptr<Session>;

  static std::string Event(const char* type, json data) {
    return json{{"op", 5}, {"d", {{"eventType", type}, {"eventIntent", 64}, {"eventData", data}}}}
        .dump();
  }

  void Accept() {
    acceptor_.async_accept([this](beast::error_code error, tcp::socket socket) {
      if (error) return;
      {
        std::lock_guard lock(mutex_);
        ++connections_;
      }
      auto session = std::make_shared<Session>(std::move(socket));
      // Keeps the connection open even where the script stalls right after accepting: no handler
      // holds the session then, and dropping the last pointer would close its socket.
      sessions_.push_back(session);
      // Waits for the next client before the script acts on this one, so that a stalled or closed
      // connection does not keep others out.
      Accept();
      if (script_.closeAt == Step::Accept) return Abort(session);
      if (script_.stallAt == Step::Accept) return;
      if (script_.notWebSocket) return NotFound(session);
      session->ws.set_option(
          websocket::stream_base::decorator([](websocket::response_type& response) {
            response.set(beast::http::field::sec_websocket_protocol, "obswebsocket.json");
          }));
      session->ws.async_accept([this, session](beast::error_code error) {
        if (error) return;
        if (script_.closeAt == Step::Handshake) return Abort(session);
        // The client has its upgrade answered by now but never gets a hello.
        if (script_.stallAt == Step::Handshake) return;
        json hello = {{"obsWebSocketVersion", "5.1.0"}, {"rpcVersion", 1}};
        if (script_.password)
          hello["authentication"] = {{"challenge", script_.password->challenge},
                                     {"salt", script_.password->salt}};
        Send(session, json{{"op", 0}, {"d", hello}}.dump());
        Read(session);
      });
    });
  }

  // Reads the handshake's request and answers it as a web server without the page would.
  void NotFound(const SessionPointer& session) {
    // Request and response live in shared pointers that the handlers capture, since both must last
    // until the asynchronous read or write has finished.
    auto request = std::make_shared<beast::http::request<beast::http::string_body>>();
    beast::http::async_read(
        session->ws.next_layer(), session->incoming, *request,
        [this, session, request](beast::error_code error, std::size_t) {
          if (error) return Abort(session);
          auto response = std::make_shared<beast::http::response<beast::http::string_body>>(
              beast::http::status::not_found, request->version());
          response->prepare_payload();
          beast::http::async_write(session->ws.next_layer(), *response,
                                   [this, session, response](beast::error_code, std::size_t) {
                                     Abort(session);
                                   });
        });
  }

  // Cuts the TCP connection with no WebSocket close frame, so the client gets no close code; Close
  // sends one.
  void Abort(const SessionPointer& session) {
    beast::error_code ignored;
    session->ws.next_layer().close(ignored);
  }

  void Close(const SessionPointer& session, std::uint16_t code) {
    session->ws.async_close(websocket::close_reason(code), [session](beast::error_code) {});
  }

  void Read(const SessionPointer& session) {
    session->ws.async_read(session->incoming, [this, session](beast::error_code error, std::size_t) {
      if (error) return;
      const std::string text = beast::buffers_to_string(session->incoming.data());
      // The text has been copied out; without emptying the buffer, the next message would be
      // appended to this one.
      session->incoming.consume(session->incoming.size());
      // With exceptions off, text that is no JSON gives a discarded value. Such a message, or one
      // without op or d, ends the reading: the connection stays open but nothing more is answered.
      const json message = json::parse(text, nullptr, false);
      if (message.is_discarded() || !message.contains("op") || !message.contains("d")) return;
      if (OnMessage(session, message)) Read(session);
    });
  }

  // Whether to read on.
  bool OnMessage(const SessionPointer& session, const json& message) {
    const json& d = message["d"];
    const int op = message["op"].get<int>();
    if (op == 1 && !session->identified) {
      const std::string authentication = d.value("authentication", "");
      {
        std::lock_guard lock(mutex_);
        // Recorded before the script or the password check can turn the client away, so a test
        // also sees refused attempts. A missing eventSubscriptions is recorded as -1.
        authentications_.push_back(authentication);
        subscriptions_.push_back(d.value("eventSubscriptions", -1));
      }
      if (script_.closeAt == Step::Identify) {
        Close(session, websocket::close_code::going_away);
        return false;
      }
      // Reads on without answering. The session stays unidentified, so its later requests are
      // ignored and it gets no events.
      if (script_.stallAt == Step::Identify) return true;
      if (script_.password && authentication != script_.password->authentication) {
        Close(session, 4009);  // obs-websocket's AuthenticationFailed
        return false;
      }
      session->identified = true;
      {
        std::lock_guard lock(mutex_);
        ++identified_;
      }
      Send(session, json{{"op", 2}, {"d", {{"negotiatedRpcVersion", 1}}}}.dump());
      return true;
    }
    if (op != 6 || !session->identified) return true;
    const std::string type = d.value("requestType", "");
    // Closing or stalling at Request concerns the first request of each session only. After a
    // stall, the second request on the same connection is answered normally, and a new connection
    // meets the stall again.
    const bool first = !session->requested;
    session->requested = true;
    bool streaming = false;
    {
      std::lock_guard lock(mutex_);
      requestTypes_.push_back(type);
      // A caption is recorded with its arrival time even when it is then refused with 501 because
      // nothing streams.
      if (type == "SendStreamCaption")
        captions_.push_back({d["requestData"].value("captionText", ""),
                             std::chrono::steady_clock::now()});
      streaming = script_.streaming;
    }
    if (first && script_.closeAt == Step::Request) {
      Abort(session);
      return false;
    }
    if (first && script_.stallAt == Step::Request) return true;
    json response = {{"requestType", type}, {"requestId", d.value("requestId", "")}};
    if (type == "GetStreamStatus") {
      response["requestStatus"] = {{"result", true}, {"code", 100}};
      response["responseData"] = {{"outputActive", streaming}, {"outputReconnecting", false}};
    } else if (type == "SendStreamCaption" && !streaming) {
      response["requestStatus"] = {{"result", false}, {"code", 501}, {"comment", "Output not running."}};
    } else if (type == "SendStreamCaption") {
      response["requestStatus"] = {{"result", true}, {"code", 100}};
    } else {
      // Any other request type, StartStream for instance, is refused.
      response["requestStatus"] = {{"result", false}, {"code", 204}};
    }
    std::string answer = json{{"op", 7}, {"d", response}}.dump();
    if (holding_)
      held_.emplace_back(session, std::move(answer));
    else
      Send(session, std::move(answer));
    return true;
  }

  void Broadcast(const std::string& message) {
    // Sessions are not removed when they end, hence the is_open check. The subscriptions a client
    // named are recorded but do not filter what it is sent.
    for (const SessionPointer& session : sessions_)
      if (session->identified && session->ws.is_open()) Send(session, message);
  }

  void Send(const SessionPointer& session, std::string message) {
    // Beast allows one write at a time on a stream, so messages queue here and WriteNext sends
    // them one after another. With a write under way, its completion picks up the new message.
    session->outgoing.push_back(std::move(message));
    if (!session->writing) WriteNext(session);
  }

  void WriteNext(const SessionPointer& session) {
    if (session->outgoing.empty()) {
      session->writing = false;
      return;
    }
    session->writing = true;
    session->ws.text(true);
    session->ws.async_write(asio::buffer(session->outgoing.front()),
                            [this, session](beast::error_code error, std::size_t) {
                              // The written text must stay at the front until now, since the write
                              // reads from it; adding to the back of a deque does not move it.
                              // After an error the rest of the queue is dropped.
                              session->outgoing.pop_front();
                              if (error) {
                                session->outgoing.clear();
                                session->writing = false;
                                return;
                              }
                              WriteNext(session);
                            });
  }

  ObsServerScript script_;  // streaming under mutex_; the rest fixed
  // Declared before work_, acceptor_ and sessions_, which depend on it, so that it is built before
  // them and destroyed after them.
  asio::io_context io_;
  asio::executor_work_guard<asio::io_context::executor_type> work_;
  tcp::acceptor acceptor_;
  std::vector<SessionPointer> sessions_;
  bool holding_ = false;
  std::vector<std::pair<SessionPointer, std::string>> held_;
  std::thread thread_;
};

ObsServerForTests::ObsServerForTests(ObsServerScript script, bool listening)
    : impl_((StartSockets(), std::make_unique<Impl>(std::move(script)))) {
  // Read before the thread starts to work with acceptor_.
  port_ = impl_->port();
  impl_->Start();
  if (listening) Listen();
}

ObsServerForTests::~ObsServerForTests() = default;

void ObsServerForTests::Listen() { impl_->Listen(); }
void ObsServerForTests::SetStreaming(bool streaming, bool announce) {
  impl_->SetStreaming(streaming, announce);
}
void ObsServerForTests::SendRecordState(bool active, const std::string& state,
                                        const std::string& path) {
  impl_->SendRecordState(active, state, path);
}
void ObsServerForTests::HoldAnswers(bool hold) { impl_->HoldAnswers(hold); }

int ObsServerForTests::connections() const {
  std::lock_guard lock(impl_->mutex_);
  return impl_->connections_;
}
int ObsServerForTests::identified() const {
  std::lock_guard lock(impl_->mutex_);
  return impl_->identified_;
}
// Returns a copy made under the lock, so the caller can go through it while the server records
// more.
std::vector<std::string> ObsServerForTests::authentications() const {
  std::lock_guard lock(impl_->mutex_);
  return impl_->authentications_;
}
std::vector<int> ObsServerForTests::eventSubscriptions() const {
  std::lock_guard lock(impl_->mutex_);
  return impl_->subscriptions_;
}
std::vector<std::string> ObsServerForTests::requestTypes() const {
  std::lock_guard lock(impl_->mutex_);
  return impl_->requestTypes_;
}
std::vector<ObsServerForTests::Caption> ObsServerForTests::captions() const {
  std::lock_guard lock(impl_->mutex_);
  return impl_->captions_;
}

// The condition runs on the caller's thread and is tested before the time, so even a limit of 0
// tests it once. With a limit of 5 ms it is tested at about 0, 2, 4 and 6 ms, and only then is the
// answer false.
bool ObsServerForTests::WaitUntil(const std::function<bool()>& condition,
                                  std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// An empty password writes auth_required as false. An existing file is replaced.
void WriteObsWebSocketConfigForTests(const std::string& obsFolder, bool enabled,
                                     std::uint16_t port, const std::string& password) {
  const std::filesystem::path folder =
      std::filesystem::path(obsFolder) / "plugin_config" / "obs-websocket";
  std::filesystem::create_directories(folder);
  // Written beside and renamed, so that a client reading it at the same time sees the old or the
  // new settings, never half of them.
  const std::filesystem::path file = folder / "config.json";
  const std::filesystem::path part = folder / "config.json.part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out << json{{"server_enabled", enabled},
                {"server_port", port},
                {"auth_required", !password.empty()},
                {"server_password", password}}
               .dump(4);
    if (!out) throw std::runtime_error("Cannot write " + part.string());
  }
  // Runs after the block above has closed the stream, so the buffered text is in the file before
  // it takes its final name. Both names lie in one folder, which keeps the rename within one file
  // system.
  std::filesystem::rename(part, file);
}

}  // namespace rvx
