// The operating system as the settings window's actions reach it, the same for
// both front ends.
#pragma once

#include <memory>

#include "core/display_session.h"
#include "core/platform_services.h"
#include "platform/display_connection.h"

namespace rvx {

// `session` is the display session the window was started in, chosen over
// `display`; the caption windows are found over that same connection. They and
// the program starter are opened at their first use; keeperStarters makes the
// starters with a caption keeper.
std::unique_ptr<PlatformServices> MakePlatformServices(DisplaySession session,
                                                       std::shared_ptr<DisplayConnection> display,
                                                       KeeperStarterFactory keeperStarters);

}  // namespace rvx
