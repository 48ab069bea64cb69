#include "window_win32/win32_form_desktop.h"

#include <cstring>
#include <stdexcept>

#include "platform/web_page.h"
#include "platform/wide_text_win32.h"

namespace rvx {

namespace {

// The clipboard is shared with every program; one that holds it open makes
// OpenClipboard fail for a moment.
bool OpenClipboardSoon(HWND owner) {
  for (int attempt = 0; attempt < 20; ++attempt) {
    if (OpenClipboard(owner)) return true;
    Sleep(10);
  }
  return false;
}

}  // namespace

Win32FormDesktop::Win32FormDesktop(HWND owner) : owner_(owner) {}

Win32FormDesktop::~Win32FormDesktop() = default;

void Win32FormDesktop::SetClipboardText(const std::string& text) {
  const std::wstring wide = WideText(text);
  const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
  const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (!memory) throw std::runtime_error("Cannot copy to the clipboard: " + SystemMessage(GetLastError()));
  std::memcpy(GlobalLock(memory), wide.c_str(), bytes);
  GlobalUnlock(memory);
  if (!OpenClipboardSoon(owner_)) {
    const DWORD error = GetLastError();
    GlobalFree(memory);
    throw std::runtime_error("Cannot open the clipboard: " + SystemMessage(error));
  }
  EmptyClipboard();
  const bool placed = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
  const DWORD error = GetLastError();
  CloseClipboard();
  if (!placed) {
    GlobalFree(memory);
    throw std::runtime_error("Cannot copy to the clipboard: " + SystemMessage(error));
  }
}

void Win32FormDesktop::OpenUrl(const std::string& address) { OpenWebPage(address); }

bool Win32FormDesktop::WindowLearnsItsPosition() { return true; }

}  // namespace rvx
