// Prints how long `RVX.exe -auto` takes, start to end, against two programs
// starting the same recorder with the same arguments: spawn_baseline by one
// CreateProcessW, and auto_baseline, which makes the calls -auto cannot do
// without (the caption windows looked for by title, the start through
// ShellExecuteExW; goal: at most 1.2 times it). All are programs of their own,
// started and timed from here, under Wine (`make bench-windows`).
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "settings/auto_section_reader.h"
#include "auto/legacy_page_url.h"
#include "core/browser_launch.h"
#include "platform/file_io.h"
#include "testing/child_process.h"
#include "testing/temporary_folder.h"
#include "testing/process_win32.h"
#include "platform/wide_text_win32.h"
#include "settings/settings_file.h"
#include "settings/settings_io.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Median of `runs` timings of the command line, start to end, in milliseconds. Each
// run waits for the recorder before the next starts, untimed, so runs do not overlap.
double MedianMilliseconds(const std::vector<std::string>& command, const fs::path& record, int runs) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    fs::remove(record);
    const auto start = Clock::now();
    rvx::testing::ChildProcess program(command);
    if (!program.Exited(std::chrono::seconds(60)) || program.ExitStatus() != 0)
      std::fprintf(stderr, "a run failed: %s\n", rvx::WindowsParameterText(command).c_str());
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    rvx::WaitForRecordedStart(record);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main() {
  rvx::TemporaryFolderForTests scratch;
  const fs::path app = scratch.path() / "app";
  fs::create_directories(app);
  fs::copy_file(RVX_PROGRAM, app / "RVX.exe");
  const std::string recorder = RVX_BROWSER_RECORDER;
  const std::string ini = rvx::Utf8Text((app / "RVX.ini").wstring());
  rvx::ReplaceFileAtomically(ini, "[Auto]\r\nGoogleChrome=" + recorder + "\r\nTranslate=1\r\n");
  const fs::path record = scratch.path() / "record.txt";
  SetEnvironmentVariableW(L"RVX_RECORD_FILE", record.wstring().c_str());

  // The same command RVX.exe composes, started directly.
  const rvx::SettingsFile file(ini);
  const auto settings = rvx::ReadAutoLaunchSettings(file, "");
  const std::string dataFolder = rvx::Utf8Text(app.wstring()) + "\\";
  const std::string browserCommand =
      rvx::QuotedArgument(recorder) + " " +
      rvx::WindowsParameterText(rvx::ChromeArguments(
          rvx::BuildLegacyPageUrl(settings, rvx::ReadPageAddresses(file).textHost), false,
          rvx::BuildChromeArgs(rvx::LaunchVariant::Unattended, dataFolder, "800", "500", "100",
                               "100")));
  const std::vector<std::string> bare{RVX_SPAWN_BASELINE, fs::path(recorder).parent_path().string(),
                                      browserCommand};
  const std::vector<std::string> requiredCalls{
      RVX_AUTO_BASELINE, fs::path(recorder).parent_path().string(), recorder,
      browserCommand.substr(rvx::QuotedArgument(recorder).size() + 1)};
  const std::vector<std::string> automatic{rvx::Utf8Text((app / "RVX.exe").wstring()), "-auto"};

  const int runs = 20;
  MedianMilliseconds(bare, record, 2);  // warms the file cache and Wine's server
  const double bareTime = MedianMilliseconds(bare, record, runs);
  const double requiredTime = MedianMilliseconds(requiredCalls, record, runs);
  const double autoTime = MedianMilliseconds(automatic, record, runs);
  std::printf("median of %d runs under Wine, start to end, each starting the recorder:\n", runs);
  std::printf("  spawn_baseline (CreateProcessW)            : %8.1f ms\n", bareTime);
  std::printf("  auto_baseline (find windows, ShellExecuteExW): %8.1f ms\n", requiredTime);
  std::printf("  RVX.exe -auto                              : %8.1f ms  (ratio %.2f to auto_baseline, %.2f to "
              "spawn_baseline)\n",
              autoTime, autoTime / requiredTime, autoTime / bareTime);
  std::printf("size of RVX.exe: %llu bytes\n",
              static_cast<unsigned long long>(fs::file_size(app / "RVX.exe")));
  return 0;
}
