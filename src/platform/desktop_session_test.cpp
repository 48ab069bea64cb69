/*
 * Checks the session choice and the X connection test beneath it by changing the environment
 * variables both read. The first test uses the X display it is run under and varies
 * WAYLAND_DISPLAY and DISPLAY; the second starts an X server of its own for each state and asks
 * from a child process.
 */
#include "platform/desktop_session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "testing/environment.h"
#include "testing/exit_status_in_child.h"
#include "testing/unused_display.h"
#include "testing/x_server_for_tests.h"

namespace rvx {
namespace {

using namespace std::chrono_literals;

TEST(CurrentDisplaySessionTest, AsksWhetherTheXDisplayAnswers) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "needs an X display (make test runs it under Xvfb)";
  const std::string answering = display;
  EnvironmentForTests wayland;
  wayland.Set("WAYLAND_DISPLAY", "wayland-rvx-test");
  EXPECT_EQ(CurrentDisplaySession(*NewDisplayConnection()).windowPlatform, "xcb");
  {
    EnvironmentForTests silent;
    silent.Set("DISPLAY", testing::UnusedDisplay());
    // Needs a fresh connection: Open() keeps its first answer, so one already asked about the
    // earlier DISPLAY would repeat that.
    EXPECT_EQ(CurrentDisplaySession(*NewDisplayConnection()).browserSwitches,
              std::vector<std::string>{"--ozone-platform=wayland"});
  }
  EnvironmentForTests x11Only;
  x11Only.Unset("WAYLAND_DISPLAY");
  EXPECT_EQ(CurrentDisplaySession(*NewDisplayConnection()).windowPlatform, "");
}

// Xlib waits for a server's answer without end; a stopped server must count as none, at once.
TEST(XDisplayAnswersTest, OnlyAServerThatAnswersCounts) {
  for (const char* state : {"running", "stopped", "killed"}) {
    SCOPED_TRACE(state);
    testing::XServerForTests server;
    if (std::string_view(state) == "stopped") server.Stop();
    if (std::string_view(state) == "killed") server.Kill();
    EnvironmentForTests display;
    display.Set("DISPLAY", server.display());
    // The child's exit status carries the answer, 1 for a connection and 0 for none; an empty
    // result equals neither, so it fails the check below.
    const std::optional<int> answers =
        testing::ExitStatusInChild([] { return XDisplayAnswers(*NewDisplayConnection()) ? 1 : 0; }, 10s);
    EXPECT_EQ(answers, std::string_view(state) == "running" ? 1 : 0);
  }
}

}  // namespace
}  // namespace rvx
