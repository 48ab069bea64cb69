/*
 * Moves the keyboard focus and handles Enter and Esc for a window that is not a real dialog. The
 * message loop offers each message to PreTranslate, which handles Tab itself and leaves the
 * window's other keys to IsDialogMessageW. That call turns Enter and Esc into WM_COMMAND with IDOK
 * and IDCANCEL, which come back through Command. The tab stops are worked out anew from the layout
 * whenever they are needed, so hidden, disabled or newly checked controls count at once.
 */
#include "window_win32/dialog_keys_win32.h"

#include <algorithm>

#include "form/control_table.h"
#include "window_win32/window_layout_win32.h"

namespace rvx {

namespace {

// Whether the window is of the class (for the built-in classes, by their names).
bool Is(HWND window, const wchar_t* windowClass) {
  wchar_t name[32];
  return GetClassNameW(window, name, 32) && lstrcmpiW(name, windowClass) == 0;
}

}  // namespace

DialogKeys::DialogKeys(HWND window, const WindowLayout& layout) : window_(window), layout_(layout) {}

// The tab stops in the table's order; a radio group is one stop, at its checked item.
std::vector<HWND> DialogKeys::TabStops() const {
  std::vector<HWND> stops;
  for (ControlId id : TabSequence()) {
    const ControlKind kind = ControlOf(id).kind;
    HWND stop = nullptr;
    if (kind == ControlKind::RadioGroup) {
      const std::vector<HWND>& group = layout_.items(id);
      // The group needs at least one item; its first one is the stop when none is checked.
      stop = group.front();
      for (HWND item : group)
        if (SendMessageW(item, BM_GETCHECK, 0, 0) == BST_CHECKED) stop = item;
    } else if (kind != ControlKind::GroupBox && kind != ControlKind::SamplePanel && kind != ControlKind::Label) {
      stop = layout_.control(id);
    }
    if (stop && IsWindowVisible(stop) && IsWindowEnabled(stop)) stops.push_back(stop);
  }
  return stops;
}

void DialogKeys::FocusFirst() {
  const std::vector<HWND> stops = TabStops();
  if (!stops.empty()) SetFocus(stops.front());
}

void DialogKeys::MoveFocus(bool backwards) {
  const std::vector<HWND> stops = TabStops();
  if (stops.empty()) return;
  HWND focus = GetFocus();
  // The focus may be on a radio item other than the group's stop, so the search below starts from
  // the stop.
  for (const auto& [group, items] : layout_.radioGroups())
    if (std::ranges::find(items, focus) != items.end())
      focus = *std::ranges::find_if(stops, [&](HWND stop) { return std::ranges::find(items, stop) != items.end(); });
  const auto at = std::ranges::find(stops, focus);
  const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(stops.size());
  // From outside the stops, Tab leads to the first and Shift+Tab to the last: with 5 stops, -1 + 1
  // = 0 and 0 + 4 = 4. Adding count - 1 instead of taking 1 away keeps the remainder from going
  // negative.
  std::ptrdiff_t index = at == stops.end() ? (backwards ? 0 : -1) : at - stops.begin();
  index = (index + (backwards ? count - 1 : 1)) % count;
  const HWND next = stops[static_cast<std::size_t>(index)];
  SetFocus(next);
  if (Is(next, L"EDIT")) SendMessageW(next, EM_SETSEL, 0, -1);
}

bool DialogKeys::PreTranslate(MSG& message) {
  if (message.hwnd != window_ && !IsChild(window_, message.hwnd)) return false;
  // Ctrl+Tab is not a focus move here and goes on to IsDialogMessageW.
  if (message.message == WM_KEYDOWN && message.wParam == VK_TAB && !(GetKeyState(VK_CONTROL) & 0x8000)) {
    MoveFocus(GetKeyState(VK_SHIFT) & 0x8000);
    return true;
  }
  return IsDialogMessageW(window_, &message);
}

// Esc; Enter has no default button to press in this window, but presses a focused button.
bool DialogKeys::Command(int id) {
  if (id == IDCANCEL) {
    PostMessageW(window_, WM_CLOSE, 0, 0);
    return true;
  }
  if (id == IDOK) {
    const HWND focus = GetFocus();
    // Push buttons answer with this code, edit and check boxes do not, so Enter there is used up
    // without effect.
    if (IsChild(window_, focus) && (SendMessageW(focus, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON))
      SendMessageW(focus, BM_CLICK, 0, 0);
    return true;
  }
  return false;
}

bool DialogKeys::Activate(WPARAM state) {
  if (LOWORD(state) == WA_INACTIVE) {
    focusBeforeDeactivation_ = GetFocus();
  } else if (focusBeforeDeactivation_ && IsChild(window_, focusBeforeDeactivation_)) {
    SetFocus(focusBeforeDeactivation_);
    return true;
  }
  return false;
}

}  // namespace rvx
