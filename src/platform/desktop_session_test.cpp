#include "platform/desktop_session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "testing/unused_display.h"

namespace rvx {
namespace {

// Sets an environment variable for the test's life.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~ScopedEnvironment() { saved_ ? setenv(name_, saved_->c_str(), 1) : unsetenv(name_); }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

TEST(CurrentDisplaySessionTest, AsksWhetherTheXDisplayAnswers) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "needs an X display (make test runs it under Xvfb)";
  const std::string answering = display;
  ScopedEnvironment wayland("WAYLAND_DISPLAY", "wayland-rvx-test");
  EXPECT_EQ(CurrentDisplaySession().windowPlatform, "xcb");
  {
    ScopedEnvironment silent("DISPLAY", testing::UnusedDisplay().c_str());
    EXPECT_EQ(CurrentDisplaySession().browserSwitches,
              std::vector<std::string>{"--ozone-platform=wayland"});
  }
  ScopedEnvironment x11Only("WAYLAND_DISPLAY", nullptr);
  EXPECT_EQ(CurrentDisplaySession().windowPlatform, "");
}

}  // namespace
}  // namespace rvx
