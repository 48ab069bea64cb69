#include "platform/desktop_session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "testing/x_server_for_tests.h"

namespace rvx {
namespace {

using namespace std::chrono_literals;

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
    ScopedEnvironment silent("DISPLAY", ":65000");
    EXPECT_EQ(CurrentDisplaySession().browserSwitches,
              std::vector<std::string>{"--ozone-platform=wayland"});
  }
  ScopedEnvironment x11Only("WAYLAND_DISPLAY", nullptr);
  EXPECT_EQ(CurrentDisplaySession().windowPlatform, "");
}

// Xlib waits for a server's answer without end; a stopped server must count as none, at once.
TEST(XDisplayAnswersTest, OnlyAServerThatAnswersCounts) {
  for (const char* state : {"running", "stopped", "killed"}) {
    SCOPED_TRACE(state);
    testing::XServerForTests server;
    if (std::string_view(state) == "stopped") server.Stop();
    if (std::string_view(state) == "killed") server.Kill();
    ScopedEnvironment display("DISPLAY", server.display().c_str());
    const std::optional<int> answers =
        testing::ExitStatusInChild([] { return XDisplayAnswers() ? 1 : 0; }, 10s);
    EXPECT_EQ(answers, std::string_view(state) == "running" ? 1 : 0);
  }
}

}  // namespace
}  // namespace rvx
