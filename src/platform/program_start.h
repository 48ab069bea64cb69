// Starting an outside program (the browser) detached from RVX.
#pragma once

#include <memory>

#include "core/browser_launch.h"

namespace rvx {

// This platform's program starter: the program runs on after RVX ends and is never waited for.
std::unique_ptr<ProgramStarter> MakeProgramStarter();

}  // namespace rvx
