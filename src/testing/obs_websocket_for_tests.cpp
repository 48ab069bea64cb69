/*
 * Turns Beast's asynchronous operations into blocking calls with a time limit: each step starts
 * one operation whose handler sets a local error and `done`, and Finish runs the io_context until
 * that happens or time is up. The constructor connects and goes through Hello, Identify and
 * Identified by way of Read and Write, so an object that exists is ready for requests.
 * AwaitResponse reads until the answer with the request's id comes and puts events met on the way
 * into events_, which WaitForOutput empties before it reads the socket. Nothing is read between
 * calls.
 */
#include "testing/obs_websocket_for_tests.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <stdexcept>
#include <thread>
#include <variant>

namespace rvx::testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// `io` must stay declared before `socket`, which is built on it and has to be destroyed first.
struct ObsWebSocketForTests::Connection {
  asio::io_context io;
  websocket::stream<tcp::socket> socket{io};

  // Runs the asynchronous step started before until it completes or the time is up; then the
  // socket is closed, which ends the step, and the error names what timed out.
  void Finish(const bool& done, std::chrono::milliseconds timeout, const std::string& what) {
    // A run that ended for want of work leaves the context stopped, and run_for would then return
    // at once without this restart.
    io.restart();
    io.run_for(timeout);
    if (done) return;
    // The pending handler holds references to the caller's `done` and `error`, so it has to run,
    // with the error the close gives it, before the throw unwinds them. After a timeout the
    // connection is closed for good.
    beast::error_code ignored;
    beast::get_lowest_layer(socket).close(ignored);
    io.restart();
    io.run();
    throw std::runtime_error("OBS's WebSocket server did not " + what + " within " +
                             std::to_string(timeout.count()) + " ms");
  }
};

namespace {

void Check(const beast::error_code& error, const std::string& what) {
  if (error) throw std::runtime_error("OBS's WebSocket server: " + what + ": " + error.message());
}

}  // namespace

// The limit holds for each of the five steps (connect, handshake, read, write, read), not for
// their sum: with 10 seconds the whole may take nearly 50.
ObsWebSocketForTests::ObsWebSocketForTests(int port, const std::string& password,
                                           std::chrono::milliseconds timeout)
    : connection_(std::make_unique<Connection>()) {
  Connection& c = *connection_;
  const tcp::endpoint server(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port));
  bool done = false;
  beast::error_code error;
  beast::get_lowest_layer(c.socket).async_connect(server, [&](beast::error_code e) {
    error = e;
    done = true;
  });
  c.Finish(done, timeout, "accept the connection on port " + std::to_string(port));
  Check(error, "connecting to port " + std::to_string(port));
  done = false;
  c.socket.async_handshake("127.0.0.1:" + std::to_string(port), "/", [&](beast::error_code e) {
    error = e;
    done = true;
  });
  c.Finish(done, timeout, "take the WebSocket handshake");
  Check(error, "WebSocket handshake");

  const ObsMessage hello = ParseObsMessage(Read(timeout));
  if (!std::holds_alternative<ObsHello>(hello))
    throw std::runtime_error("OBS's WebSocket server greeted with something other than Hello");
  // The Identify message is built from the Hello just read, so the order of these steps is fixed.
  Write(ObsIdentify(std::get<ObsHello>(hello), password), timeout);
  // A server that refuses the password closes instead of answering, and the failure then comes
  // from Read with the close code, such as 4009.
  const ObsMessage identified = ParseObsMessage(Read(timeout));
  if (!std::holds_alternative<ObsIdentified>(identified))
    throw std::runtime_error("OBS's WebSocket server answered Identify with something other than Identified");
}

// Closes the TCP socket without a WebSocket closing handshake, so destruction neither waits for
// the server nor throws.
ObsWebSocketForTests::~ObsWebSocketForTests() {
  beast::error_code ignored;
  beast::get_lowest_layer(connection_->socket).close(ignored);
}

std::string ObsWebSocketForTests::Read(std::chrono::milliseconds timeout) {
  Connection& c = *connection_;
  beast::flat_buffer buffer;
  bool done = false;
  beast::error_code error;
  c.socket.async_read(buffer, [&](beast::error_code e, std::size_t) {
    error = e;
    done = true;
  });
  c.Finish(done, timeout, "send a message");
  // Tested before the general Check, because only here are the server's own close code and reason
  // put in the message.
  if (error == websocket::error::closed)
    throw std::runtime_error("OBS's WebSocket server closed the connection with code " +
                             std::to_string(c.socket.reason().code) + " (" +
                             std::string(c.socket.reason().reason.data(), c.socket.reason().reason.size()) + ")");
  Check(error, "reading a message");
  return beast::buffers_to_string(buffer.data());
}

void ObsWebSocketForTests::Write(const std::string& text, std::chrono::milliseconds timeout) {
  Connection& c = *connection_;
  c.socket.text(true);
  bool done = false;
  beast::error_code error;
  // The buffer only refers to `text`, which stays valid because Finish does not return before the
  // handler has run.
  c.socket.async_write(asio::buffer(text), [&](beast::error_code e, std::size_t) {
    error = e;
    done = true;
  });
  c.Finish(done, timeout, "take a message");
  Check(error, "writing a message");
}

ObsResponse ObsWebSocketForTests::Request(const std::string& requestType,
                                          const nlohmann::json& requestData,
                                          nlohmann::json* responseData,
                                          std::chrono::milliseconds timeout) {
  // SendStreamCaption draws on the same counter, so ids ("test-1", "test-2", ...) never repeat on
  // a connection.
  const std::string id = "test-" + std::to_string(nextRequestId_++);
  nlohmann::json request = {
      {"op", 6}, {"d", {{"requestType", requestType}, {"requestId", id}, {"requestData", requestData}}}};
  Write(request.dump(), timeout);
  return AwaitResponse(id, timeout, responseData);
}

void ObsWebSocketForTests::WaitForStreamFrames(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    nlohmann::json status;
    const ObsResponse answer = Request("GetStreamStatus", nlohmann::json::object(), &status);
    if (answer.code == kObsRequestSuccess && status.value("outputTotalFrames", 0) > 0) return;
    // Looked at after the request, so even a zero timeout asks once.
    if (std::chrono::steady_clock::now() > deadline)
      throw std::runtime_error("OBS's stream sent no frame within " +
                               std::to_string(timeout.count()) + " ms (GetStreamStatus: " +
                               std::to_string(answer.code) + " " + status.dump() + ")");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

std::int64_t ObsWebSocketForTests::StreamDuration() {
  nlohmann::json status;
  const ObsResponse answer = Request("GetStreamStatus", nlohmann::json::object(), &status);
  if (answer.code != kObsRequestSuccess || !status.contains("outputDuration"))
    throw std::runtime_error("GetStreamStatus gave no outputDuration: " + std::to_string(answer.code) +
                             " " + status.dump());
  return status["outputDuration"].get<std::int64_t>();
}

ObsResponse ObsWebSocketForTests::SendStreamCaption(const std::string& text) {
  const std::string id = "test-" + std::to_string(nextRequestId_++);
  const auto timeout = std::chrono::seconds(10);
  Write(ObsSendStreamCaption(id, text), timeout);
  return AwaitResponse(id, timeout);
}

ObsResponse ObsWebSocketForTests::AwaitResponse(const std::string& id,
                                                std::chrono::milliseconds timeout,
                                                nlohmann::json* responseData) {
  for (;;) {
    const std::string text = Read(timeout);
    ObsMessage message = ParseObsMessage(text);
    if (auto* event = std::get_if<ObsOutputEvent>(&message)) {
      events_.push_back(*event);
    } else if (auto* response = std::get_if<ObsResponse>(&message)) {
      // An answer to another id is dropped, not kept.
      if (response->requestId != id) continue;
      if (responseData) {
        // The text is parsed again for the raw responseData; where it is missing the caller gets
        // an empty object, on which value() and contains() work.
        const nlohmann::json whole = nlohmann::json::parse(text);
        *responseData = whole.at("d").value("responseData", nlohmann::json::object());
      }
      return *response;
    }
  }
}

// Events that do not match are discarded, so waits must follow the order of arrival: waiting for
// the recording's start loses a stream event queued before it.
ObsOutputEvent ObsWebSocketForTests::WaitForOutput(ObsOutputEvent::Output output,
                                                   const std::string& state,
                                                   std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    while (!events_.empty()) {
      ObsOutputEvent event = events_.front();
      events_.pop_front();
      if (event.output == output && event.outputState == state) return event;
    }
    // Worked out anew for each message, so unrelated ones do not extend the wait: of 20 seconds,
    // 15 are left after one that came at 5.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0)
      throw std::runtime_error("OBS sent no " + state + " event of its " +
                               (output == ObsOutputEvent::Output::Stream ? "stream" : "recording") +
                               " in time");
    // The event is queued and compared by the loop above; messages of other kinds are dropped.
    ObsMessage message = ParseObsMessage(Read(left));
    if (auto* event = std::get_if<ObsOutputEvent>(&message)) events_.push_back(*event);
  }
}

}  // namespace rvx::testing
