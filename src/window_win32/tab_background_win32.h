// The tab control's own body as a brush, so that labels and check boxes over
// a tab page draw on the page's background (white under a visual style), not
// in grey boxes of the dialog colour.
#pragma once

#include <windows.h>

namespace rvx {

class TabBackground {
 public:
  TabBackground() = default;
  ~TabBackground();
  TabBackground(const TabBackground&) = delete;
  TabBackground& operator=(const TabBackground&) = delete;

  // For a control that lies on the body of `tab`: a brush of the tab's body,
  // aligned in `dc` to the control's place; nullptr for any other control.
  HBRUSH For(HWND tab, HWND control, HDC dc);
  // Drops the brush, so the next call draws the body again (size, theme or dpi changed).
  void Reset();

 private:
  HBRUSH brush_ = nullptr;
};

}  // namespace rvx
