// The process's environment, one variable at a time.
#pragma once

#include <cstdlib>
#include <string>

namespace rvx {

// The variable's value; empty when it is unset.
inline std::string EnvironmentVariable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace rvx
