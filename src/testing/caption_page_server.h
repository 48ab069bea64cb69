// A local caption page for the keeper's tests with a real browser.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace rvx::testing {

// A caption page served on 127.0.0.1 (a secure context, so speech recognition is allowed);
// every address gets the page of the moment, and each page load is counted. Another server
// on another port is another origin: its "away.html" is a page a caption window may go to,
// with a recognizer of its own that ends and never starts again.
class CaptionPageServer {
 public:
  CaptionPageServer() {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 16) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      throw std::runtime_error("cannot serve the caption page");
    port_ = ntohs(address.sin_port);
    server_ = std::thread([this] { Serve(); });
  }
  ~CaptionPageServer() {
    shutdown(listener_, SHUT_RDWR);
    close(listener_);
    server_.join();
  }

  int port() const { return port_; }
  int loads() const { return loads_; }
  int tabLoads() const { return tabLoads_; }
  int awayLoads() const { return awayLoads_; }
  void SetPage(std::string script) {
    std::lock_guard lock(mutex_);
    script_ = std::move(script);
  }
  // The queries of the page's requests for "/report?...", in the order they came: how a page
  // tells the test what it measured.
  std::vector<std::string> reports() {
    std::lock_guard lock(mutex_);
    return reports_;
  }
  // When each of those reports came.
  std::vector<std::chrono::steady_clock::time_point> reportTimes() {
    std::lock_guard lock(mutex_);
    return reportTimes_;
  }
  // The caption page is answered with this HTTP status (and the server's own small page for an
  // error status), from the next load on.
  void SetStatus(int status) { status_ = status; }
  // When each caption page and each away page was asked for, in order.
  std::vector<std::chrono::steady_clock::time_point> loadTimes() {
    std::lock_guard lock(mutex_);
    return loadTimes_;
  }
  std::vector<std::chrono::steady_clock::time_point> awayLoadTimes() {
    std::lock_guard lock(mutex_);
    return awayLoadTimes_;
  }

 private:
  void Serve() {
    for (;;) {
      const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) return;
      char request[4096];
      const ssize_t got = read(client, request, sizeof request);
      std::string body;
      int status = 200;
      // The request line alone: a request for the icon names the page as its referrer.
      const std::string_view line(request, got > 0 ? std::string_view(request, got).find('\n') : 0);
      if (got > 0 && line.find("text.html") != std::string_view::npos) {
        const int load = ++loads_;
        std::lock_guard lock(mutex_);
        loadTimes_.push_back(std::chrono::steady_clock::now());
        status = status_;
        body = status != 200 ? "<!doctype html><title>not here</title>no such page"
                             : "<!doctype html><title>pikorukaText</title><script>\n"
                               "const load = " + std::to_string(load) + ";\n"
                               "const recognition = new webkitSpeechRecognition();\n" + script_ +
                               "\nrecognition.start();\n</script>";
      } else if (got > 0 && line.find("away.html") != std::string_view::npos) {
        ++awayLoads_;
        std::lock_guard lock(mutex_);
        awayLoadTimes_.push_back(std::chrono::steady_clock::now());
        body = "<!doctype html><title>elsewhere</title><script>\n"
               "new webkitSpeechRecognition().start();\n</script>";
      } else if (const std::size_t report = line.find("/report?");
                 got > 0 && report != std::string_view::npos) {
        const std::string_view query = line.substr(report + 8);
        std::lock_guard lock(mutex_);
        reports_.emplace_back(query.substr(0, query.find(' ')));
        reportTimes_.push_back(std::chrono::steady_clock::now());
      } else if (got > 0 && line.find("tab.html") != std::string_view::npos) {
        // A plain tab with a recognizer that it starts once and never again.
        ++tabLoads_;
        body = "<!doctype html><title>a tab</title><script>\n"
               "new webkitSpeechRecognition().start();\n</script>";
      }
      const std::string reply =
          "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Error") +
          "\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(body.size()) +
          "\r\nConnection: close\r\n\r\n" + body;
      (void)!write(client, reply.data(), reply.size());
      close(client);
    }
  }

  int listener_ = -1;
  int port_ = 0;
  std::atomic<int> loads_{0};
  std::atomic<int> tabLoads_{0};
  std::atomic<int> awayLoads_{0};
  std::atomic<int> status_{200};
  std::mutex mutex_;
  std::string script_;
  std::vector<std::chrono::steady_clock::time_point> loadTimes_;
  std::vector<std::string> reports_;
  std::vector<std::chrono::steady_clock::time_point> reportTimes_;
  std::vector<std::chrono::steady_clock::time_point> awayLoadTimes_;
  std::thread server_;
};


}  // namespace rvx::testing
