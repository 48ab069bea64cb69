// Windows has no display server to connect to: its connection is empty.
#include "platform/display_connection.h"

namespace rvx {

class DisplayConnection {};

std::shared_ptr<DisplayConnection> NewDisplayConnection() {
  return std::make_shared<DisplayConnection>();
}

}  // namespace rvx
