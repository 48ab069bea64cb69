// The desktop's browser windows and the browser profile lock, as the closing of
// caption windows sees them.
#pragma once

#include <memory>

#include "core/browser_launch.h"

namespace rvx {

// The caption window system of this session's desktop. Without a desktop (no display) it finds no
// window, so there is nothing to close.
std::unique_ptr<CaptionWindowSystem> OpenCaptionWindowSystem();

}  // namespace rvx
