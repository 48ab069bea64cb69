// Cost of the window's whole use of the settings file (open, every read of the
// load, the save with its flush to disk) and of the same work in memory, on
// files of 10 KB, 100 KB and 1 MB. The cost should grow with the size and no faster. And the
// memory that opening the largest readable file takes.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "platform/file_io.h"
#include "settings/settings_io.h"
#include "testing/temporary_folder.h"

namespace rvx {
namespace {

// A file the program wrote, grown to about `size` bytes with keys of its own
// in "Settings" and "Auto" and with sections it does not know.
std::string SettingsText(std::size_t size) {
  SettingsFile file = SettingsFile::FromBytes("");
  CaptionSettings settings;
  settings.browserPath = "/usr/bin/chromium";
  WriteSettings(file, settings, Point{20, 10}, "DejaVu Sans");
  for (std::size_t i = 0, written = file.ToBytes().size(); written < size; ++i) {
    const std::string n = std::to_string(i);
    written += n.size() + 11;  // the new section's header and empty line
    for (int k = 0; k < 50; ++k) {
      const std::string key = "Key" + n + "_" + std::to_string(k);
      const std::string value = "value of " + key;
      file.WriteString(k % 5 == 0 ? "Settings" : k % 5 == 1 ? "Auto" : "Extra" + n, key, value);
      written += key.size() + value.size() + 3;
    }
  }
  return file.ToBytes();
}

const std::vector<std::string> kFontList = {"DejaVu Sans", "IPAGothic", "Noto Sans CJK JP"};

void LoadAndSaveOnDisk(benchmark::State& state) {
  TemporaryFolderForTests folder;
  const std::string path = folder.File("RVX.ini");
  const std::string text = SettingsText(state.range(0));
  std::ofstream(path, std::ios::binary) << text;
  for (auto _ : state) {
    CaptionSettings settings;
    settings.browserPath = "/usr/bin/chromium";
    LoadSettingsFile(path, settings, kFontList);
    SaveSettingsFile(path, settings, Point{20, 10}, "DejaVu Sans");
  }
  state.SetBytesProcessed(state.iterations() * text.size());
}

void LoadAndSaveInMemory(benchmark::State& state) {
  const std::string text = SettingsText(state.range(0));
  for (auto _ : state) {
    CaptionSettings settings;
    settings.browserPath = "/usr/bin/chromium";
    LoadSettingsFile(SettingsFile::FromBytes(text), settings, kFontList);
    SettingsFile file = SettingsFile::FromBytes(text);
    WriteSettings(file, settings, Point{20, 10}, "DejaVu Sans");
    benchmark::DoNotOptimize(file.ToBytes());
  }
  state.SetBytesProcessed(state.iterations() * text.size());
}

// Peak memory of opening the largest file RVX reads, 16 MiB of short lines (0: "k<n>=1" entries,
// 1: bare "x" lines, 2: "[s<n>]" sections), above that of opening nothing. Each opening runs in a
// child process of its own, whose peak the kernel reports.
void OpenLargestFile(benchmark::State& state) {
  TemporaryFolderForTests folder;
  const std::string path = folder.File("RVX.ini");
  {
    std::string text = "[Settings]\r\n";
    for (std::size_t i = 0; text.size() < kReadFileLimit - 16; ++i)
      text += state.range(0) == 0   ? "k" + std::to_string(i) + "=1\r\n"
              : state.range(0) == 1 ? std::string("x\r\n")
                                    : "[s" + std::to_string(i) + "]\r\n";
    std::ofstream(path, std::ios::binary) << text;
  }
  const auto peakKiB = [&](bool open) {
    const pid_t child = ::fork();
    if (child == 0) {
      if (open) benchmark::DoNotOptimize(SettingsFile(path).encoding());
      ::_exit(0);
    }
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    return usage.ru_maxrss;
  };
  double peakMiB = 0;
  for (auto _ : state) peakMiB = (peakKiB(true) - peakKiB(false)) / 1024.0;
  state.counters["file_MiB"] = static_cast<double>(kReadFileLimit >> 20);
  state.counters["peak_MiB"] = peakMiB;
}

BENCHMARK(OpenLargestFile)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadAndSaveOnDisk)
    ->Arg(10 << 10)
    ->Arg(100 << 10)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(LoadAndSaveInMemory)
    ->Arg(10 << 10)
    ->Arg(100 << 10)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace rvx

BENCHMARK_MAIN();
