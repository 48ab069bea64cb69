#include "platform/socket_start.h"

namespace rvx {

// POSIX sockets need no start.
void StartSockets() {}

}  // namespace rvx
