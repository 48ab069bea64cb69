// What the Windows clipboard holds as text, for the tests that read back a copy.
#pragma once

#include <windows.h>

#include <string>

#include "platform/wide_text_win32.h"

namespace rvx {

inline std::string ClipboardText() {
  if (!OpenClipboard(nullptr)) return "(clipboard closed)";
  std::string text = "(no text)";
  if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    text = Utf8Text(static_cast<const wchar_t*>(GlobalLock(data)));
    GlobalUnlock(data);
  }
  CloseClipboard();
  return text;
}

}  // namespace rvx
