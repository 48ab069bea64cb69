// The window's layout under Wine: the table's 96-dpi places scaled to the
// window's dpi.
#include <gtest/gtest.h>
#include <windows.h>

#include "testing/window_fixture_win32.h"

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
  // 150 %: at 200 % the window would be taller than the test's screen (1200 pixels), which the
  // window system does not let it be.
  constexpr int kDpi = 144;
  const auto scale = [](int value) { return MulDiv(value, kDpi, 96); };
  SendMessageW(window->window(), WM_DPICHANGED, MAKEWPARAM(kDpi, kDpi), reinterpret_cast<LPARAM>(&suggested));
  RECT client;
  GetClientRect(window->window(), &client);
  EXPECT_EQ(client.right, scale(kWindowWidth));
  EXPECT_EQ(client.bottom, scale(kWindowHeight));
  const Rect browse = ControlOf(ControlId::BrowseBrowserButton).rect;
  const RECT scaled = clientRect(Control(ControlId::BrowseBrowserButton));
  EXPECT_EQ(scaled.left, scale(browse.x));
  EXPECT_EQ(scaled.top, scale(browse.y));
  EXPECT_EQ(scaled.right, scale(browse.x + browse.width));
  // Inside the group box on the tab page: the parents' places add up.
  const Rect group = ControlOf(ControlId::BrowserGroup).rect;
  const Rect height = ControlOf(ControlId::WindowHeightEdit).rect;
  EXPECT_EQ(clientRect(Control(ControlId::WindowHeightEdit)).left, scale(group.x + height.x));
}

// Every caption shows whole in the place the table gives it, in both languages
// and in the faces Wine gives the window: a check box's caption after its box,
// a button's within its edges, a group's title within its frame. The weight box
// shows its largest value whole.
class CaptionFit : public WindowTest {
 protected:
  void Check(UiLanguage language) {
    Open("", /*realDesktop=*/false, language);
    const HDC dc = GetDC(window->window());
    const auto textWidth = [&](HWND control, const std::wstring& text) {
      const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
      SIZE size{};
      GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
      SelectObject(dc, old);
      return static_cast<int>(size.cx);
    };
    for (const rvx::Control& c : Controls()) {
      int room = 0;
      if (c.kind == ControlKind::CheckBox) room = c.rect.width - 18;
      else if (c.kind == ControlKind::Button) room = c.rect.width - 6;
      else if (c.kind == ControlKind::GroupBox || c.kind == ControlKind::RadioGroup) room = c.rect.width - 16;
      else continue;
      wchar_t text[256];
      const int length = GetWindowTextW(Control(c.id), text, 256);
      EXPECT_LE(textWidth(Control(c.id), std::wstring(text, static_cast<std::size_t>(length))), room)
          << c.objectName << (language == UiLanguage::English ? " (English)" : "");
    }
    const HWND weight = Control(ControlId::WeightEdit);
    RECT inner;
    SendMessageW(weight, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&inner));
    EXPECT_LE(textWidth(weight, L"900"), inner.right - inner.left);
    ReleaseDC(window->window(), dc);
  }
};

TEST_F(CaptionFit, Japanese) { Check(UiLanguage::Japanese); }
TEST_F(CaptionFit, English) { Check(UiLanguage::English); }

}  // namespace
}  // namespace rvx
