#include "window_win32/win32_form_dialogs.h"

#include <commdlg.h>
#include <objbase.h>
#include <shlobj.h>
// The form names its dialogs as the system names its calls; here they are the form's.
#undef ChooseColor
#undef ChooseFont

#include <cwchar>

#include "platform/wide_text_win32.h"

namespace rvx {

namespace {

// Opens the folder dialog in the start folder it is handed.
int CALLBACK FolderDialogStarted(HWND dialog, UINT message, LPARAM, LPARAM start) {
  if (message == BFFM_INITIALIZED && start) SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, start);
  return 0;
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
  MessageBoxW(owner_, WideText(message).c_str(), WideText(UiText(TextId::WindowTitle, language_)).c_str(), MB_OK | MB_ICONERROR);
}

void Win32FormDialogs::ShowInformation(const std::string& message) {
  // Without an owner the box is centred on the screen and can show before the window does.
  MessageBoxW(nullptr, WideText(message).c_str(), WideText(UiText(TextId::WindowTitle, language_)).c_str(), MB_OK | MB_ICONINFORMATION);
}

bool Win32FormDialogs::AskYesNo(const std::string& question) {
  return MessageBoxW(owner_, WideText(question).c_str(), WideText(UiText(TextId::WindowTitle, language_)).c_str(),
                     MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

void Win32FormDialogs::Beep() { MessageBeep(MB_OK); }

}  // namespace rvx
