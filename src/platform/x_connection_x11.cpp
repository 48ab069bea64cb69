// The X server is asked with a socket of RVX's own, never blocking: connect, send the
// connection's opening request without credentials, and wait for the first byte of the reply.
#include "platform/x_connection.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <string>

namespace rvx {
namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds left until the deadline, for poll; 0 once it has passed.
int MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

class Socket {
 public:
  explicit Socket(int fd) : fd_(fd) {}
  ~Socket() {
    if (fd_ >= 0) ::close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

bool WaitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd entry{fd, events, 0};
    const int ready = ::poll(&entry, 1, MillisecondsLeft(deadline));
    if (ready > 0) return true;
    if (ready == 0 || errno != EINTR) return false;
  }
}

// How often the state of the process behind a local socket is looked at while it starts.
constexpr std::chrono::milliseconds kListenerCheck{100};

// Whether the process that listens on the local socket's other end runs (is not stopped or
// traced, and has not ended). Not known in another PID namespace, where it counts as stopped.
bool ListenerRuns(int connection) {
  ucred peer{};
  socklen_t size = sizeof peer;
  if (::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.pid <= 0)
    return false;
  std::ifstream file("/proc/" + std::to_string(peer.pid) + "/stat");
  std::string stat;
  std::getline(file, stat);
  // "pid (name) state ...": the name may hold blanks and parentheses.
  const size_t nameEnd = stat.rfind(')');
  if (nameEnd == std::string::npos || nameEnd + 2 >= stat.size()) return false;
  const char state = stat[nameEnd + 2];
  return state != 'T' && state != 't' && state != 'Z' && state != 'X';
}

// Connects and sends the opening request of the X protocol (little-endian, version 11.0, no
// authorization); true once any reply has come.
bool Answers(int family, const sockaddr* address, socklen_t length, Clock::time_point deadline,
             Clock::time_point startDeadline) {
  const Socket connection(::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (connection.fd() < 0) return false;
  if (::connect(connection.fd(), address, length) != 0) {
    if (errno != EINPROGRESS || !WaitFor(connection.fd(), POLLOUT, deadline)) return false;
    int error = 0;
    socklen_t size = sizeof error;
    if (::getsockopt(connection.fd(), SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0)
      return false;
  }
  constexpr unsigned char kOpening[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  if (::send(connection.fd(), kOpening, sizeof kOpening, MSG_NOSIGNAL) !=
      static_cast<ssize_t>(sizeof kOpening))
    return false;
  bool replied = WaitFor(connection.fd(), POLLIN, deadline);
  // A compositor that starts XWayland on demand holds the socket and hands the connection on once
  // XWayland runs, which may take longer; a stopped server's own process holds it.
  while (!replied && family == AF_UNIX && ListenerRuns(connection.fd()) &&
         Clock::now() < startDeadline)
    replied = WaitFor(connection.fd(), POLLIN, std::min(startDeadline, Clock::now() + kListenerCheck));
  unsigned char status = 0;
  return replied && ::recv(connection.fd(), &status, 1, 0) == 1;
}

bool LocalServerAnswers(const std::string& path, Clock::time_point deadline,
                        Clock::time_point startDeadline) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The abstract name first, then the socket file, as Xlib does.
  if (path.size() + 1 > sizeof address.sun_path) return false;
  std::memcpy(address.sun_path + 1, path.data(), path.size());
  const auto abstractLength =
      static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
  if (Answers(AF_UNIX, reinterpret_cast<const sockaddr*>(&address), abstractLength, deadline,
              startDeadline))
    return true;
  address = {};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.data(), path.size());
  return Answers(AF_UNIX, reinterpret_cast<const sockaddr*>(&address), sizeof address, deadline,
                 startDeadline);
}

bool NetworkServerAnswers(const XServerAddress& server, Clock::time_point deadline) {
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(server.host.c_str(), std::to_string(server.port).c_str(), &hints, &found) != 0)
    return false;
  bool answers = false;
  for (const addrinfo* entry = found; entry && !answers; entry = entry->ai_next)
    answers = Answers(entry->ai_family, entry->ai_addr, entry->ai_addrlen, deadline, deadline);
  ::freeaddrinfo(found);
  return answers;
}

}  // namespace

std::optional<XServerAddress> ParseXDisplayName(std::string_view name) {
  const size_t colon = name.rfind(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::string_view number = name.substr(colon + 1);
  if (const size_t dot = number.find('.'); dot != std::string_view::npos)
    number = number.substr(0, dot);
  int display = -1;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), display);
  if (error != std::errc() || end != number.data() + number.size() || display < 0)
    return std::nullopt;
  // A full socket path (as some systems set it) names the socket itself, screen aside.
  if (name.starts_with('/'))
    return XServerAddress{std::string(name.substr(0, colon + 1 + number.size())), "", 0};

  std::string_view host = name.substr(0, colon);
  std::string_view protocol;
  if (const size_t slash = host.find('/'); slash != std::string_view::npos) {
    protocol = host.substr(0, slash);
    host = host.substr(slash + 1);
  }
  if (host.ends_with(':')) return std::nullopt;  // DECnet
  const std::string localSocket = "/tmp/.X11-unix/X" + std::string(number);
  if (protocol == "unix") return XServerAddress{localSocket, "", 0};
  if (!protocol.empty() && protocol != "tcp" && protocol != "inet" && protocol != "inet6")
    return std::nullopt;
  if (protocol.empty() && (host.empty() || host == "unix")) return XServerAddress{localSocket, "", 0};
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  constexpr int kFirstPort = 6000;
  if (display > 65535 - kFirstPort) return std::nullopt;
  return XServerAddress{"", host.empty() ? "localhost" : std::string(host), kFirstPort + display};
}

bool XServerAnswers(std::string_view displayName, std::chrono::milliseconds bound) {
  const std::optional<XServerAddress> server = ParseXDisplayName(displayName);
  if (!server) return false;
  const Clock::time_point start = Clock::now();
  const Clock::time_point deadline = start + bound;
  return server->socketPath.empty()
             ? NetworkServerAnswers(*server, deadline)
             : LocalServerAnswers(server->socketPath, deadline,
                                  start + std::max(bound, kXServerStartBound));
}

}  // namespace rvx
