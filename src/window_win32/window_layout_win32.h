// The settings window's controls as the control table lays them out: each one
// made at its place and in the window's face, scaled from the table's 96 dpi
// to the window's, and placed again when the window moves to a screen of
// another dpi. Every control is a child of the window itself, so that the
// window receives all their notifications.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "form/control_table.h"

namespace rvx {

// The WM_COMMAND id of a control of the table.
int CommandId(ControlId id);

class WindowLayout {
 public:
  // Fits `window`'s frame to the table's size at its dpi and builds every
  // control of the table, its texts in `language`, in the window's face for it.
  WindowLayout(HWND window, UiLanguage language);
  ~WindowLayout();
  WindowLayout(const WindowLayout&) = delete;
  WindowLayout& operator=(const WindowLayout&) = delete;

  // The control the table's row stands for; a radio group's box.
  HWND control(ControlId id) const { return controls_.at(id); }
  // A radio group's items, in the table's order.
  const std::vector<HWND>& items(ControlId group) const { return radioItems_.at(group); }
  const std::map<ControlId, std::vector<HWND>>& radioGroups() const { return radioItems_; }
  int dpi() const { return dpi_; }
  const std::wstring& face() const { return face_; }

  // Places every control again for a new dpi, in fonts of that dpi.
  void ScaleTo(int dpi);

 private:
  // A window of the table's layout: where it goes at 96 dpi, in client coordinates.
  struct Placed {
    HWND window;
    Rect rect;
    bool sizedToText;  // a label: its size comes from its text
    int fontPixels;    // 0: the window's font
    bool aboveEdit;    // a labeled edit's caption: it ends just above `rect`
  };

  void BuildControls();
  HWND Make(const wchar_t* windowClass, const std::wstring& text, DWORD style, DWORD extendedStyle, int id,
            Placed placement);
  RECT Geometry(const Placed& placement, const std::wstring& text);
  void FitFrame();
  HFONT FontOf(const Placed& placement);
  int CaptionRoom(const Control& c) const;
  int FittingFontPixels(const Control& label, const std::wstring& text);

  std::wstring Wide(TextId id) const;

  HWND window_;
  UiLanguage language_;
  std::wstring face_;
  int dpi_;
  std::map<int, HFONT> fonts_;  // by pixel height at 96 dpi, for the current dpi
  std::map<ControlId, HWND> controls_;
  std::map<ControlId, std::vector<HWND>> radioItems_;
  std::vector<Placed> placed_;
};

}  // namespace rvx
