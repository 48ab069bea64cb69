// The operating system as the settings window's actions reach it, the same for
// both front ends.
#pragma once

#include <memory>

#include "core/display_session.h"
#include "core/platform_services.h"

namespace rvx {

// `session` is the display session the window was started in. The caption
// windows and the program starter are opened at their first use, so a window
// that never shows the captions connects to nothing.
std::unique_ptr<PlatformServices> MakePlatformServices(DisplaySession session);

}  // namespace rvx
