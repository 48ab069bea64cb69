/*
 * Paints the tab control's body once into a bitmap, keeps it as a pattern brush, and shifts that
 * brush for each control that asks. The brush outlives later calls until Reset, whichever tab they
 * pass.
 */
#include "window_win32/tab_background_win32.h"

#include <commctrl.h>

namespace rvx {

TabBackground::~TabBackground() { Reset(); }

void TabBackground::Reset() {
  if (brush_) DeleteObject(brush_);
  brush_ = nullptr;
}

HBRUSH TabBackground::For(HWND tab, HWND control, HDC dc) {
  RECT body;
  GetWindowRect(tab, &body);
  TabCtrl_AdjustRect(tab, FALSE, &body);
  RECT place;
  GetWindowRect(control, &place);
  RECT overlap;
  // The control must lie wholly inside the page body; one that only straddles its edge gets
  // nullptr.
  if (!IntersectRect(&overlap, &body, &place) || !EqualRect(&overlap, &place)) return nullptr;

  if (!brush_) {
    // The tab paints itself, with its visual style where there is one, into a
    // picture of its size; the brush repeats that picture.
    RECT area;
    GetClientRect(tab, &area);
    const HDC screen = GetDC(tab);
    const HDC picture = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, area.right, area.bottom);
    const HGDIOBJ old = SelectObject(picture, bitmap);
    FillRect(picture, &area, GetSysColorBrush(COLOR_BTNFACE));
    SendMessageW(tab, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(picture), PRF_CLIENT | PRF_ERASEBKGND);
    SelectObject(picture, old);
    brush_ = CreatePatternBrush(bitmap);
    DeleteObject(bitmap);
    DeleteDC(picture);
    ReleaseDC(tab, screen);
  }
  POINT origin{0, 0};
  MapWindowPoints(control, tab, &origin, 1);
  // A control at (30, 50) in the tab gets origin (-30, -50), so its top left pixel shows the
  // picture's pixel (30, 50).
  SetBrushOrgEx(dc, -origin.x, -origin.y, nullptr);
  return brush_;
}

}  // namespace rvx
