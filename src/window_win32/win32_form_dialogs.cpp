#include "window_win32/win32_form_dialogs.h"

#include <commdlg.h>
#include <objbase.h>
#include <shlobj.h>
// The form names its dialogs as the system names its calls; here they are the form's.
#undef ChooseColor
#undef ChooseFont

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <utility>
#include <vector>

#include "form/whole_path.h"

#include "platform/wide_text_win32.h"

namespace rvx {

namespace {

// Opens the folder dialog in the start folder it is handed.
int CALLBACK FolderDialogStarted(HWND dialog, UINT message, LPARAM, LPARAM start) {
  if (message == BFFM_INITIALIZED && start) SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, start);
  return 0;
}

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

// Ctrl+C on a message box (WM_COPY) puts its title, text and buttons on the clipboard in the
// system's own layout; the box does it here, with the message's own text, so that a path's spaces
// come back as the spaces they are rather than as the no-break ones the box shows.
thread_local WNDPROC boxProcedure = nullptr;
thread_local std::wstring plainMessage;

std::wstring WindowText(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

void CopyTheBox(HWND box) {
  const std::wstring rule = L"---------------------------\r\n";
  std::wstring buttons;
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t name[16] = L"";
    GetClassNameW(child, name, static_cast<int>(std::size(name)));
    if (_wcsicmp(name, L"Button") != 0 || !IsWindowVisible(child)) continue;
    std::wstring caption = WindowText(child);
    std::erase(caption, L'&');
    buttons += caption + L"   ";
  }
  std::wstring text;
  for (const wchar_t c : plainMessage) text += c == L'\n' ? std::wstring(L"\r\n") : std::wstring(1, c);
  const std::wstring copy = rule + WindowText(box) + L"\r\n" + rule + text + L"\r\n" + rule + buttons + L"\r\n" + rule;
  if (!OpenClipboard(box)) return;
  if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (copy.size() + 1) * sizeof(wchar_t))) {
    std::memcpy(GlobalLock(memory), copy.c_str(), (copy.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(memory);
    EmptyClipboard();
    if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
  }
  CloseClipboard();
}

// The box sizes its text for a width of its own choice and breaks a line longer than that anywhere
// (between Japanese characters too), so the box is widened to its longest path, as far as the
// screen's work area allows; the buttons move along. The box has laid itself out by then.
thread_local std::vector<std::wstring> wholeLines;
thread_local bool boxSeen = false;

void WidenForPaths(HWND box) {
  HWND text = nullptr;
  std::vector<HWND> buttons;
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t name[16] = L"";
    GetClassNameW(child, name, static_cast<int>(std::size(name)));
    if (_wcsicmp(name, L"Button") == 0) buttons.push_back(child);
    if (_wcsicmp(name, L"Static") == 0 && (GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) text = child;
  }
  if (!text) return;
  RECT textRect{}, boxRect{};
  GetWindowRect(text, &textRect);
  GetWindowRect(box, &boxRect);
  const int textWidth = textRect.right - textRect.left;
  const int textHeight = textRect.bottom - textRect.top;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(box, MONITOR_DEFAULTTONEAREST), &monitor);
  const int room = (monitor.rcWork.right - monitor.rcWork.left) - (boxRect.right - boxRect.left - textWidth);
  const HDC dc = GetDC(text);
  const HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(text, WM_GETFONT, 0, 0)));
  int wanted = textWidth;
  for (const std::wstring& line : wholeLines) {
    RECT size{};
    DrawTextW(dc, line.c_str(), static_cast<int>(line.size()), &size, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    wanted = std::max(wanted, static_cast<int>(size.right) + 2);
  }
  wanted = std::min(wanted, room);
  int grownHeight = textHeight;
  if (wanted > textWidth) {
    std::wstring all(static_cast<std::size_t>(GetWindowTextLengthW(text)) + 1, L'\0');
    all.resize(static_cast<std::size_t>(GetWindowTextW(text, all.data(), static_cast<int>(all.size()))));
    RECT size{0, 0, wanted, 0};
    DrawTextW(dc, all.c_str(), -1, &size, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    grownHeight = std::max(textHeight, static_cast<int>(size.bottom));
  }
  SelectObject(dc, oldFont);
  ReleaseDC(text, dc);
  if (wanted <= textWidth) return;
  const int wider = wanted - textWidth;
  const int taller = grownHeight - textHeight;
  SetWindowPos(text, nullptr, 0, 0, wanted, grownHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  for (const HWND button : buttons) {
    RECT place{};
    GetWindowRect(button, &place);
    MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&place), 2);
    SetWindowPos(button, nullptr, place.left + wider / 2, place.top + taller, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

  }
  const int left = std::max(static_cast<int>(monitor.rcWork.left), static_cast<int>(boxRect.left) - wider / 2);
  SetWindowPos(box, nullptr, left, boxRect.top - taller / 2, boxRect.right - boxRect.left + wider,
               boxRect.bottom - boxRect.top + taller, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The box's own procedure, after which the box is widened once it has laid itself out; the copy
// is the box's own.
LRESULT CALLBACK WatchedBox(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COPY) {
    CopyTheBox(box);
    return 0;
  }
  const LRESULT result = CallWindowProcW(boxProcedure, box, message, wParam, lParam);
  if (message == WM_INITDIALOG) WidenForPaths(box);
  return result;
}

// The box is the first dialog the thread creates during the call.
LRESULT CALLBACK WatchForTheBox(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND && !boxSeen) {
    const HWND window = reinterpret_cast<HWND>(wParam);
    wchar_t name[16] = L"";
    GetClassNameW(window, name, static_cast<int>(std::size(name)));
    if (std::wcscmp(name, L"#32770") == 0) {
      boxSeen = true;
      boxProcedure = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WatchedBox)));
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

int ShowMessageBox(HWND owner, const std::string& message, UiLanguage language, UINT flags) {
  const std::wstring shown = ShownText(message);
  wholeLines.clear();
  for (const MessageLine& line : MessageLines(message)) {
    std::wstring text = WideText(line.text);
    std::replace(text.begin(), text.end(), L' ', kNoBreakSpace);
    if (line.keepWhole) wholeLines.push_back(text);
  }
  plainMessage = WideText(PlainMessage(message));
  boxSeen = false;
  const HHOOK hook = wholeLines.empty() ? nullptr : SetWindowsHookExW(WH_CBT, &WatchForTheBox, nullptr, GetCurrentThreadId());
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
  // Cancelling and a failed call both give zero here, and the caller's colour then stays as it
  // was.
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
  // A negative height asks for character height without internal leading, as point sizes are
  // measured: 12 points at 96 pixels per inch gives -16. With a size of zero, the height from the
  // previous call stands.
  if (font.pointSize > 0) shownFont_.lfHeight = -MulDiv(font.pointSize, pixelsPerInch, 72);
  shownFont_.lfCharSet = DEFAULT_CHARSET;
  CHOOSEFONTW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner_;
  dialog.lpLogFont = &shownFont_;
  dialog.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT;
  if (!ChooseFontW(&dialog)) return false;
  font.face = Utf8Text(shownFont_.lfFaceName);
  // The dialog reports tenths of a point, so 120 becomes 12 and 105 becomes 10.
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
  // This ends the pattern list; the terminator that c_str() supplies is the second null closing
  // the whole filter.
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

std::optional<std::string> Win32FormDialogs::ChooseFolder(const std::string& folder) {
  // The dialog's newer form, with its edit box and its "new folder" button, runs on COM.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  const std::wstring start = WideText(folder);
  BROWSEINFOW dialog{};
  dialog.hwndOwner = owner_;
  dialog.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  dialog.lpfn = FolderDialogStarted;
  dialog.lParam = start.empty() ? 0 : reinterpret_cast<LPARAM>(start.c_str());
  std::optional<std::string> chosen;
  if (PIDLIST_ABSOLUTE item = SHBrowseForFolderW(&dialog)) {
    wchar_t path[32768] = L"";
    if (SHGetPathFromIDListEx(item, path, static_cast<DWORD>(std::size(path)), GPFIDL_DEFAULT))
      chosen = Utf8Text(path);
    CoTaskMemFree(item);
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return chosen;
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
