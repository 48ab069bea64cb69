/*
 * Puts a procedure in front of an edit box's own to judge typed characters.
 * InstallNumericKeyFilter allocates the rules and passes them along as the subclass's data;
 * FilterProc reads them at each WM_CHAR and deletes them when the box is destroyed.
 */
#include "window_win32/numeric_key_filter_win32.h"

#include <commctrl.h>
#include <imm.h>

#include "form/control_table.h"

namespace rvx {

namespace {

struct NumericKeyFilter {
  bool allowMinus;
  int maxLength;
  std::function<void()> refused;
};

LRESULT CALLBACK FilterProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                            DWORD_PTR data) {
  auto* filter = reinterpret_cast<NumericKeyFilter*>(data);
  if (message == WM_CHAR) {
    const auto character = static_cast<char32_t>(wParam);
    if (!PassesNumericFilter(character, filter->allowMinus)) {
      filter->refused();
      return 0;
    }
    DWORD start = 0, end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // A typed character replaces the selection, so only the text outside it counts: 3 characters
    // with 1 selected keep 2, and under a limit of 3 one more fits.
    const int kept = GetWindowTextLengthW(edit) - static_cast<int>(end - start);
    // Backspace, character 8, must work in a full box too.
    if (character != 8 && filter->maxLength > 0 && kept >= filter->maxLength) return 0;
  } else if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(edit, FilterProc, 0);
    delete filter;
  }
  return DefSubclassProc(edit, message, wParam, lParam);
}

}  // namespace

void InstallNumericKeyFilter(HWND edit, bool allowMinus, int maxLength, std::function<void()> refused) {
  auto* filter = new NumericKeyFilter{allowMinus, maxLength, std::move(refused)};
  SetWindowSubclass(edit, FilterProc, 0, reinterpret_cast<DWORD_PTR>(filter));
  ImmAssociateContext(edit, nullptr);
}

}  // namespace rvx
