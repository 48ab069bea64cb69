// The system's sockets made ready for this process, at the first call: on Windows, Winsock is
// started then and not before, so that a program that links the sockets (RVX, for its keeper's
// connection to OBS) loads none of them at its start. Every user of Boost.Asio calls it before
// its first socket.
#pragma once

namespace rvx {

// Throws std::runtime_error when the sockets cannot be made ready (Winsock refused to start).
void StartSockets();

}  // namespace rvx
