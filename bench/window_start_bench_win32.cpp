// Prints how long the settings window of RVX.exe takes from the program's start
// until it is shown and painted, against a plain Win32 window with the same
// controls (rvx-minimal-window), and their ratio (goal: at most 1.2), under Wine
// (`make bench-windows`). Shown and painted: a visible top-level window of the
// process exists and its thread has answered a message, so the painting that
// showing it does synchronously is behind it.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/wide_text_win32.h"
#include "testing/process_win32.h"
#include "testing/temporary_folder.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double Milliseconds(const std::string& program) {
  std::wstring commandLine = rvx::WideText(rvx::QuotedArgument(program));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  const Clock::time_point start = Clock::now();
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process))
    throw std::runtime_error("Cannot start " + program + ": " + rvx::SystemMessage(GetLastError()));
  HWND found = nullptr;
  while (!found && Clock::now() - start < std::chrono::seconds(30)) {
    found = rvx::ShownWindowOf(process.dwProcessId);
    if (!found) Sleep(1);
  }
  DWORD_PTR answer = 0;
  if (found) SendMessageTimeoutW(found, WM_NULL, 0, 0, SMTO_BLOCK, 30000, &answer);
  const Clock::time_point shown = Clock::now();
  TerminateProcess(process.hProcess, 0);
  WaitForSingleObject(process.hProcess, 10000);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  if (!found) throw std::runtime_error(program + " showed no window within 30 seconds");
  return std::chrono::duration<double, std::milli>(shown - start).count();
}

double Median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main() {
  // RVX.exe in a folder of its own, past its first run, so no message comes first.
  rvx::TemporaryFolderForTests scratch;
  fs::copy_file(RVX_PROGRAM, scratch.path() / "RVX.exe");
  FILE* ini = _wfopen((scratch.path() / "RVX.ini").c_str(), L"wb");
  std::fputs("[Settings]\r\nFirst=1\r\n", ini);
  std::fclose(ini);
  const std::string program = rvx::Utf8Text((scratch.path() / "RVX.exe").wstring());

  const int runs = 15;
  Milliseconds(RVX_MINIMAL_WINDOW);  // warms the file cache and Wine's server
  Milliseconds(program);
  std::vector<double> minimal, settings;
  for (int i = 0; i < runs; ++i) {
    minimal.push_back(Milliseconds(RVX_MINIMAL_WINDOW));
    settings.push_back(Milliseconds(program));
  }
  const double baseline = Median(minimal);
  const double window = Median(settings);
  // On a loaded machine the median wanders; the fastest run shows the cost of the work itself.
  const double fastestBaseline = *std::min_element(minimal.begin(), minimal.end());
  const double fastestWindow = *std::min_element(settings.begin(), settings.end());
  std::printf("%d runs each under Wine, start to shown and painted:   median      fastest\n", runs);
  std::printf("  plain Win32 window, same controls : %8.1f ms  %8.1f ms\n", baseline, fastestBaseline);
  std::printf("  RVX.exe settings window           : %8.1f ms  %8.1f ms\n", window, fastestWindow);
  std::printf("  ratio                             : %8.2f     %8.2f\n", window / baseline,
              fastestWindow / fastestBaseline);
  std::printf("size of RVX.exe: %llu bytes\n", static_cast<unsigned long long>(fs::file_size(RVX_PROGRAM)));
  return 0;
}
