/*
 * Checks what the launch chooses for a desktop session: the browser's switches, the window's Qt
 * platform and whether the X display gets probed. A second test checks which Qt platform names
 * count as reporting a window position.
 */
#include "core/display_session.h"

#include <gtest/gtest.h>

namespace rvx {
namespace {

TEST(ChooseDisplaySessionTest, KeepsBrowserAndWindowOnXWaylandWhereItAnswers) {
  using Strings = std::vector<std::string>;
  const struct {
    const char* name;
    const char* wayland;
    const char* x;
    bool reachable;
    Strings switches;
    const char* platform;
    bool probes;  // whether the X display is asked at all
  } cases[] = {
      {"X11 only", "", ":0", true, {}, "", false},
      {"Wayland with XWayland", "wayland-0", ":0", true, {"--ozone-platform=x11"}, "xcb", true},
      {"Wayland, XWayland not answering", "wayland-0", ":1", false, {"--ozone-platform=wayland"},
       "", true},
      {"Wayland only", "wayland-0", "", false, {"--ozone-platform=wayland"}, "", false},
      {"no display at all", "", "", false, {}, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Rows without a Wayland display return before the probe, and the row with an empty DISPLAY
    // stops at the && ahead of it, so both must leave this at 0.
    int probes = 0;
    const DisplaySession session = ChooseDisplaySession(
        {c.wayland, c.x, [&] { return ++probes, c.reachable; }});
    EXPECT_EQ(session.browserSwitches, c.switches);
    EXPECT_EQ(session.windowPlatform, c.platform);
    // Checks whether the probe ran, not how often.
    EXPECT_EQ(probes > 0, c.probes);
  }
}

TEST(PlatformReportsWindowPositionTest, OnlyNativeWaylandHidesIt) {
  for (const char* platform : {"xcb", "offscreen", "windows", ""})
    EXPECT_TRUE(PlatformReportsWindowPosition(platform)) << platform;
  for (const char* platform : {"wayland", "wayland-egl"})
    EXPECT_FALSE(PlatformReportsWindowPosition(platform)) << platform;
}

}  // namespace
}  // namespace rvx
