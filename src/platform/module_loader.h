// Loading a module of RVX that lives beside the executable, so that the window
// run's libraries are only loaded by the run that needs them.
#pragma once

#include <string>

namespace rvx {

// Loads the module `name` ("rvx-window" is librvx-window.so on Linux) from the
// executable's folder and returns the address of its function `function`. The
// module stays loaded until the process ends. Throws std::runtime_error naming
// the module's path and the system's reason when either cannot be found.
void* LoadModuleFunction(const std::string& name, const std::string& function);

}  // namespace rvx
