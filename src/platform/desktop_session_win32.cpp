// Windows has one display session: Chrome's windows are ordinary top-level
// windows that take their position, so the launch needs no switch of its own.
#include "platform/desktop_session.h"

namespace rvx {

DisplaySession CurrentDisplaySession(DisplayConnection&) { return {}; }

}  // namespace rvx
