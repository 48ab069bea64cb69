/* The least a Windows program can do for what "-auto" must do: look for the
 * caption windows by their title among the browser's top-level windows, then
 * start the browser through the shell with ShellExecuteExW, ending without
 * waiting. The yardstick for the unattended launch's benchmark under Wine.
 * Usage: auto_baseline FOLDER PROGRAM "PARAMETERS" */
#include <windows.h>
#include <shellapi.h>

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) return 2;
  static const wchar_t* const titles[] = {L"pikorukaText", L"pikorukaMain"};
  for (HWND window = FindWindowExW(NULL, NULL, L"Chrome_WidgetWin_1", NULL); window;
       window = FindWindowExW(NULL, window, L"Chrome_WidgetWin_1", NULL)) {
    wchar_t title[512];
    GetWindowTextW(window, title, 512);
    for (int i = 0; i < 2; ++i)
      if (lstrcmpW(title, titles[i]) == 0) PostMessageW(window, WM_CLOSE, 0, 0);
  }
  SHELLEXECUTEINFOW info;
  ZeroMemory(&info, sizeof info);
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  info.lpVerb = L"open";
  info.lpFile = argv[2];
  info.lpParameters = argv[3];
  info.lpDirectory = argv[1];
  info.nShow = SW_SHOWNORMAL;
  return ShellExecuteExW(&info) ? 0 : 1;
}
