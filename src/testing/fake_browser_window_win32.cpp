// A stand-in for a running browser in Windows tests: one top-level window of
// Chrome's class per title given on the command line, each closing on WM_CLOSE.
// "--lock=<profile folder>" also holds the profile's "lockfile" the way Chrome
// does, and lets go of it a little after the last window has closed.
// When its windows exist it creates the file named by RVX_READY_FILE; it ends
// when its last window has closed.
#include <windows.h>
#include <shellapi.h>

#include <string>

namespace {

int openWindows = 0;

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY && --openWindows == 0) PostQuitMessage(0);
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = WindowProcedure;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = L"Chrome_WidgetWin_1";
  RegisterClassW(&windowClass);

  HANDLE lock = INVALID_HANDLE_VALUE;
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  for (int i = 1; i < count; ++i) {
    const std::wstring argument = arguments[i];
    if (argument.rfind(L"--lock=", 0) == 0) {
      const std::wstring folder = argument.substr(7);
      CreateDirectoryW(folder.c_str(), nullptr);
      lock = CreateFileW((folder + L"\\lockfile").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                         CREATE_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
      continue;
    }
    CreateWindowExW(0, windowClass.lpszClassName, argument.c_str(), WS_OVERLAPPEDWINDOW, 0, 0, 200,
                    100, nullptr, nullptr, instance, nullptr);
    ++openWindows;
  }
  LocalFree(arguments);

  wchar_t ready[MAX_PATH];
  const DWORD readyLength = GetEnvironmentVariableW(L"RVX_READY_FILE", ready, MAX_PATH);
  if (readyLength > 0 && readyLength < MAX_PATH)
    CloseHandle(CreateFileW(ready, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));

  MSG message;
  while (openWindows > 0 && GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // A browser shuts down for a while after its windows are gone.
  Sleep(300);
  if (lock != INVALID_HANDLE_VALUE) CloseHandle(lock);
  return 0;
}
