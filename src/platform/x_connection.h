// Asking the X server that a display name points to whether it answers, without
// hanging on one that does not: Xlib waits for the server's answer without a
// time limit, so a stopped or wedged server would hold RVX for ever.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace rvx {

// Where an X display name says its server listens: a local socket, or a TCP host and port.
struct XServerAddress {
  std::string socketPath;  // a local server: its socket file (also tried in the abstract namespace)
  std::string host;        // else a server on the network
  int port = 0;
  bool operator==(const XServerAddress&) const = default;
};

// The server address of a display name "[protocol/][host]:number[.screen]" as Xlib reads it;
// nothing for a name that names no server RVX can reach (DECnet "host::0", another protocol, no
// number).
std::optional<XServerAddress> ParseXDisplayName(std::string_view name);

// How long RVX waits for an X server to answer before it takes the display for absent.
inline constexpr std::chrono::milliseconds kXServerAnswerBound{1000};
// How long it waits, in all, while the process that holds a local server's socket runs: a
// compositor that starts XWayland on demand (GNOME, weston) answers once XWayland is up.
inline constexpr std::chrono::milliseconds kXServerStartBound{15000};

// Whether the server of the display name accepts a connection and answers its opening request
// within `bound` (a refusal of access counts as an answer: the server is there); for a local
// server whose listening process runs and is not stopped, within kXServerStartBound.
bool XServerAnswers(std::string_view displayName,
                    std::chrono::milliseconds bound = kXServerAnswerBound);

}  // namespace rvx
