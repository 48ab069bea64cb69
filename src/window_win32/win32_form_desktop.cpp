#include "window_win32/win32_form_desktop.h"

#include <cstring>
#include <stdexcept>

#include "core/system_failure.h"
#include "platform/web_page.h"
#include "platform/wide_text_win32.h"

namespace rvx {

namespace {

// The clipboard is shared with every program; one that holds it open makes
// OpenClipboard fail for a moment.
bool OpenClipboardSoon(HWND owner) {
  // Waits 10 ms after each failed attempt, so it blocks the calling thread for about 200 ms before
  // giving up.
  for (int attempt = 0; attempt < 20; ++attempt) {
    if (OpenClipboard(owner)) return true;
    Sleep(10);
  }
  return false;
}

// A copy the system refused. A clipboard that stays closed is one another program holds open (the
// code says only that access was denied, which would send the user to a file's permissions).
SystemFailure ClipboardFailure(FailureCause cause, DWORD error) {
  const bool busy = cause == FailureCause::ClipboardBusy;
  return SystemFailure(std::string(busy ? "Cannot open the clipboard: " : "Cannot copy to the clipboard: ") +
                           SystemMessage(error),
                       FailedStep::CopyToClipboard, "", cause, ErrorCodes::Windows, busy ? 0 : static_cast<int>(error),
                       SystemMessage(error));
}

}  // namespace

Win32FormDesktop::Win32FormDesktop(HWND owner) : owner_(owner) {}

Win32FormDesktop::~Win32FormDesktop() = default;

void Win32FormDesktop::SetClipboardText(const std::string& text) {
  const std::wstring wide = WideText(text);
  const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
  const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (!memory) throw ClipboardFailure(FailureCause::SystemError, GetLastError());
  std::memcpy(GlobalLock(memory), wide.c_str(), bytes);
  GlobalUnlock(memory);
  if (!OpenClipboardSoon(owner_)) {
    const DWORD error = GetLastError();
    GlobalFree(memory);
    throw ClipboardFailure(FailureCause::ClipboardBusy, error);
  }
  EmptyClipboard();
  const bool placed = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
  const DWORD error = GetLastError();
  CloseClipboard();
  if (!placed) {
    GlobalFree(memory);
    throw ClipboardFailure(FailureCause::SystemError, error);
  }
}

void Win32FormDesktop::OpenUrl(const std::string& address) { OpenWebPage(address); }

bool Win32FormDesktop::WindowLearnsItsPosition() { return true; }

}  // namespace rvx
