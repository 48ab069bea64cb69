// The window's layout under Wine: the table's 96-dpi places scaled to the
// window's dpi.
#include <gtest/gtest.h>
#include <windows.h>

#include "window_win32/window_fixture_win32.h"

namespace rvx {
namespace {

// Moved to a monitor of twice the pixel density, the window and every control
// take twice the table's 96-dpi sizes.
TEST_F(WindowTest, AChangeOfDpiScalesTheTablesGeometry) {
  Open("");
  const auto clientRect = [&](HWND control) {
    RECT area;
    GetWindowRect(control, &area);
    MapWindowPoints(nullptr, window->window(), reinterpret_cast<POINT*>(&area), 2);
    return area;
  };
  RECT suggested{0, 0, 0, 0};
  SendMessageW(window->window(), WM_DPICHANGED, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&suggested));
  RECT client;
  GetClientRect(window->window(), &client);
  EXPECT_EQ(client.right, 2 * kWindowWidth);
  EXPECT_EQ(client.bottom, 2 * kWindowHeight);
  const Rect browse = ControlOf(ControlId::BrowseBrowserButton).rect;
  const RECT scaled = clientRect(Control(ControlId::BrowseBrowserButton));
  EXPECT_EQ(scaled.left, 2 * browse.x);
  EXPECT_EQ(scaled.top, 2 * browse.y);
  EXPECT_EQ(scaled.right - scaled.left, 2 * browse.width);
  // Inside the group box on the tab page: the parents' places add up.
  const Rect group = ControlOf(ControlId::BrowserGroup).rect;
  const Rect height = ControlOf(ControlId::WindowHeightEdit).rect;
  EXPECT_EQ(clientRect(Control(ControlId::WindowHeightEdit)).left, 2 * (group.x + height.x));
}

}  // namespace
}  // namespace rvx
