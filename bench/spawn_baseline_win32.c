/* The least a Windows program can do to start a browser: one CreateProcessW of
 * the given command line in the given folder, ending without waiting. The
 * yardstick for the unattended launch's benchmark under Wine.
 * Usage: spawn_baseline FOLDER "COMMAND LINE" */
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return 2;
  STARTUPINFOW startup;
  ZeroMemory(&startup, sizeof startup);
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process;
  if (!CreateProcessW(NULL, argv[2], NULL, NULL, FALSE, 0, NULL, argv[1], &startup, &process))
    return 1;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return 0;
}
