// The settings window's keys as a dialog has them: Tab and Shift+Tab move
// through the control table's tab order (a radio group is one stop, at its
// checked item; the last stop leads to the first), arrows move within a radio
// group, Esc closes the window as a dialog's Cancel does, Enter presses a
// focused button, and the focus comes back where it was when the window is
// active again.
#pragma once

#include <windows.h>

#include <vector>

namespace rvx {

class WindowLayout;

class DialogKeys {
 public:
  DialogKeys(HWND window, const WindowLayout& layout);

  // Focuses the first tab stop.
  void FocusFirst();
  // Dispatches one message of the loop the way a dialog does. False when the
  // message is left to TranslateMessage and DispatchMessage.
  bool PreTranslate(MSG& message);
  // A WM_COMMAND that the dialog keys send (IDOK, IDCANCEL); true when it was one.
  bool Command(int id);
  // WM_ACTIVATE; true when the focus was given back and the message is answered.
  bool Activate(WPARAM state);

 private:
  std::vector<HWND> TabStops() const;
  void MoveFocus(bool backwards);

  HWND window_;
  const WindowLayout& layout_;
  HWND focusBeforeDeactivation_ = nullptr;
};

}  // namespace rvx
