#include "window_win32/win32_form_dialogs.h"

#include <commdlg.h>
// The form names its dialogs as the system names its calls; here they are the form's.
#undef ChooseColor
#undef ChooseFont

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <utility>

#include "form/whole_path.h"

#include "platform/wide_text_win32.h"

namespace rvx {

namespace {

// A path's spaces as the box shows them: the box wraps its text at spaces, and a path broken
// there could not be read back as one.
constexpr wchar_t kNoBreakSpace = L'\u00A0';

// The text the box shows: each marked path on a line of its own, its spaces no-break ones, so that
// it stays whole (the box widens for a word longer than its line).
std::wstring ShownText(const std::string& message) {
  std::wstring shown;
  bool first = true;
  for (const MessageLine& line : MessageLines(message)) {
    if (!std::exchange(first, false)) shown += L'\n';
    std::wstring text = WideText(line.text);
    if (line.keepWhole) std::replace(text.begin(), text.end(), L' ', kNoBreakSpace);
    shown += text;
  }
  return shown;
}

// Ctrl+C on a message box puts its title, text and buttons on the clipboard, as the box shows
// them; the copy is given back the path's own spaces. The box is the first dialog the thread
// activates during the call.
thread_local WNDPROC boxProcedure = nullptr;

void RestoreSpacesOnClipboard(HWND box) {
  if (!OpenClipboard(box)) return;
  std::wstring text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
      text = chars;
      GlobalUnlock(data);
    }
  }
  if (text.find(kNoBreakSpace) != std::wstring::npos) {
    std::replace(text.begin(), text.end(), kNoBreakSpace, L' ');
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t))) {
      std::memcpy(GlobalLock(memory), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
      GlobalUnlock(memory);
      EmptyClipboard();
      if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
    }
  }
  CloseClipboard();
}

LRESULT CALLBACK CopyingBox(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = CallWindowProcW(boxProcedure, box, message, wParam, lParam);
  if (message == WM_COPY) RestoreSpacesOnClipboard(box);
  return result;
}

LRESULT CALLBACK WatchForTheBox(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE && !boxProcedure) {
    const HWND window = reinterpret_cast<HWND>(wParam);
    wchar_t name[16] = L"";
    GetClassNameW(window, name, static_cast<int>(std::size(name)));
    if (std::wcscmp(name, L"#32770") == 0)
      boxProcedure = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CopyingBox)));
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

int ShowMessageBox(HWND owner, const std::string& message, UiLanguage language, UINT flags) {
  const std::wstring shown = ShownText(message);
  // A message with no-break spaces of its own keeps them in the copy too.
  const bool ownNoBreakSpaces = WideText(PlainMessage(message)).find(kNoBreakSpace) != std::wstring::npos;
  const HHOOK hook = !ownNoBreakSpaces && shown.find(kNoBreakSpace) != std::wstring::npos
                         ? SetWindowsHookExW(WH_CBT, &WatchForTheBox, nullptr, GetCurrentThreadId())
                         : nullptr;
  const int answer = MessageBoxW(owner, shown.c_str(), WideText(UiText(TextId::WindowTitle, language)).c_str(), flags);
  if (hook) UnhookWindowsHookEx(hook);
  boxProcedure = nullptr;
  return answer;
}

}  // namespace

bool Win32FormDialogs::ChooseColor(Color& color) {
  CHOOSECOLORW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner_;
  dialog.rgbResult = static_cast<COLORREF>(color);
  dialog.lpCustColors = customColors_;
  dialog.Flags = CC_RGBINIT | CC_ANYCOLOR;
  if (!ChooseColorW(&dialog)) return false;
  color = static_cast<Color>(dialog.rgbResult);
  return true;
}

bool Win32FormDialogs::ChooseFont(FontChoice& font) {
  if (!font.face.empty()) {
    const std::wstring face = WideText(font.face);
    wcsncpy(shownFont_.lfFaceName, face.c_str(), LF_FACESIZE - 1);
  }
  const HDC screen = GetDC(nullptr);
  const int pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  if (font.pointSize > 0) shownFont_.lfHeight = -MulDiv(font.pointSize, pixelsPerInch, 72);
  shownFont_.lfCharSet = DEFAULT_CHARSET;
  CHOOSEFONTW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner_;
  dialog.lpLogFont = &shownFont_;
  dialog.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT;
  if (!ChooseFontW(&dialog)) return false;
  font.face = Utf8Text(shownFont_.lfFaceName);
  font.pointSize = dialog.iPointSize / 10;
  return true;
}

std::optional<std::string> Win32FormDialogs::ChooseProgram(const std::string& folder,
                                                          const ChromeFileFilter& filter) {
  // "name\0pattern;pattern\0\0": the one filter as the dialog reads it.
  std::wstring filterText = WideText(filter.name);
  filterText += L'\0';
  for (std::size_t i = 0; i < filter.fileNames.size(); ++i) {
    if (i) filterText += L';';
    filterText += WideText(filter.fileNames[i]);
  }
  filterText += L'\0';
  const std::wstring start = WideText(folder);
  wchar_t chosen[32768] = L"";
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner_;
  dialog.lpstrFilter = filterText.c_str();
  dialog.lpstrFile = chosen;
  dialog.nMaxFile = static_cast<DWORD>(std::size(chosen));
  dialog.lpstrInitialDir = start.empty() ? nullptr : start.c_str();
  dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY | OFN_EXPLORER;
  if (!GetOpenFileNameW(&dialog)) return std::nullopt;
  return Utf8Text(chosen);
}

void Win32FormDialogs::ShowError(const std::string& message) {
  ShowMessageBox(owner_, message, language_, MB_OK | MB_ICONERROR);
}

void Win32FormDialogs::ShowInformation(const std::string& message) {
  // Without an owner the box is centred on the screen and can show before the window does.
  ShowMessageBox(nullptr, message, language_, MB_OK | MB_ICONINFORMATION);
}

bool Win32FormDialogs::AskYesNo(const std::string& question) {
  return ShowMessageBox(owner_, question, language_, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

void Win32FormDialogs::Beep() { MessageBeep(MB_OK); }

}  // namespace rvx
