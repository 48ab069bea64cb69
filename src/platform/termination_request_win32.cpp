// The keeper runs detached, without a console: nothing asks it to end, it is ended outright
// (TerminateProcess), and readers of its status ask whether it still holds its lock.
#include "platform/termination_request.h"

namespace rvx {

void OnTerminationRequest(std::function<void(std::string_view signal)>) {}

}  // namespace rvx
