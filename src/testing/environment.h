// Changes to the process's environment for one test, undone when it ends.
#pragma once

#include <stdlib.h>

#include <map>
#include <optional>
#include <string>

namespace rvx {

// Set and Unset first record a variable's value, then change it; the destructor puts every
// recorded one back.
class EnvironmentForTests {
 public:
  EnvironmentForTests() = default;
  ~EnvironmentForTests() {
    for (const auto& [name, value] : saved_) Put(name, value);
  }
  EnvironmentForTests(const EnvironmentForTests&) = delete;
  EnvironmentForTests& operator=(const EnvironmentForTests&) = delete;

  void Set(const std::string& name, const std::string& value) {
    Save(name);
    Put(name, value);
  }
  void Unset(const std::string& name) {
    Save(name);
    Put(name, std::nullopt);
  }

 private:
  static void Put(const std::string& name, const std::optional<std::string>& value) {
#ifdef _WIN32
    // An empty value removes the variable.
    ::_putenv_s(name.c_str(), value ? value->c_str() : "");
#else
    // The 1 makes setenv overwrite an existing value.
    value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
#endif
  }

  void Save(const std::string& name) {
    // Only the first change records: after setting A to B and then to C, the destructor must
    // restore A, not B.
    if (saved_.count(name)) return;
    const char* value = ::getenv(name.c_str());
    // Copied, because later changes may invalidate getenv's pointer; nullopt marks a variable that
    // was not set.
    saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
  }

  std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace rvx
