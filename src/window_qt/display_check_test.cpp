/*
 * Runs UnreachableDisplay over combinations of DISPLAY, WAYLAND_DISPLAY and Qt platform name, with
 * a lambda in place of opening the X display, so no server is needed, then compares the whole
 * message in both languages.
 */
#include "window_qt/display_check.h"

#include <gtest/gtest.h>

namespace rvx {
namespace {

TEST(UnreachableDisplay, NeedsADisplayQtsX11PlatformCanOpen) {
  const struct {
    DisplayEnvironment environment;
    // What the lambda answers; it has no effect in rows without an X display, where it must not
    // run.
    bool xOpens;
    bool reachable;
  } cases[] = {
      {{"", "", ""}, false, false},
      {{":0", "", ""}, true, true},
      {{":99", "", ""}, false, false},  // the server is gone
      {{":99", "", "xcb"}, false, false},
      {{"", "wayland-0", ""}, false, true},
      {{":99", "wayland-0", ""}, false, true},
      {{"", "", "offscreen"}, false, true},
      {{"", "", "vnc:size=800x600"}, false, true},
  };
  for (const auto& c : cases) {
    int opened = 0;
    const auto message = UnreachableDisplay(c.environment, [&] {
      ++opened;
      return c.xOpens;
    }, UiLanguage::English);
    // No message means reachable: ":99" with "wayland-0" passes although X does not open, while
    // ":99" alone must give a message.
    EXPECT_EQ(!message, c.reachable) << c.environment.display << "|" << c.environment.waylandDisplay << "|"
                                     << c.environment.qtPlatform;
    if (c.environment.display.empty()) {
      EXPECT_EQ(opened, 0) << "no X display to open";
    }
  }
  EXPECT_EQ(*UnreachableDisplay({":99", "", ""}, [] { return false; }, UiLanguage::English),
            "cannot open the settings window: no display is reachable (DISPLAY=:99, WAYLAND_DISPLAY=(not set)). "
            "Run it in a desktop session, or use -auto.");
  EXPECT_EQ(*UnreachableDisplay({":99", "", ""}, [] { return false; }, UiLanguage::Japanese),
            "設定画面を開けません: 画面に接続できません（DISPLAY=:99、WAYLAND_DISPLAY=（未設定））。"
            "デスクトップのセッションで起動するか、-auto を使ってください。");
}

}  // namespace
}  // namespace rvx
