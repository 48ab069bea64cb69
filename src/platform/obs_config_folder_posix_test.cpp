/*
 * Checks the order in which ObsConfigFolder picks its folder, by changing the process's real
 * environment through scoped guards. Guards for the same variable nest: each puts back what it
 * found, so they must end in reverse order, as locals do.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "platform/environment_variable.h"
#include "platform/obs_config_folder.h"

namespace rvx {
namespace {

// A variable set (or unset) for one test, and put back as it was.
class VariableForTest {
 public:
  VariableForTest(const char* name, const char* value) : name_(name) {
    // Copied at once, since setenv or unsetenv may invalidate the pointer getenv gave; nullopt
    // records an unset variable, distinct from an empty one.
    if (const char* old = getenv(name)) saved_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~VariableForTest() { saved_ ? setenv(name_, saved_->c_str(), 1) : unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

TEST(ObsConfigFolderTest, PortableFolderThenXdgConfigHomeThenHome) {
  VariableForTest home("HOME", "/home/u");
  {
    VariableForTest config("XDG_CONFIG_HOME", "/cfg");
    EXPECT_EQ(ObsConfigFolder(""), "/cfg/obs-studio");
    EXPECT_EQ(ObsConfigFolder("/opt/obs/config/obs-studio"), "/opt/obs/config/obs-studio");
  }
  {
    // A relative XDG_CONFIG_HOME is not one.
    VariableForTest config("XDG_CONFIG_HOME", "cfg");
    EXPECT_EQ(ObsConfigFolder(""), "/home/u/.config/obs-studio");
  }
  VariableForTest config("XDG_CONFIG_HOME", nullptr);
  EXPECT_EQ(ObsConfigFolder(""), "/home/u/.config/obs-studio");
  // Hides /home/u from the outer guard, which leaves neither variable to build a folder from.
  VariableForTest noHome("HOME", nullptr);
  EXPECT_EQ(ObsConfigFolder(""), "");
}

}  // namespace
}  // namespace rvx
