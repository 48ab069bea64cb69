// Subtitle files as a standard parser reads them, for tests: Debian's ffmpeg reads WebVTT and SRT.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>

namespace rvx::testing {

inline bool FfmpegInstalled() { return std::system("command -v ffmpeg >/dev/null 2>&1") == 0; }

inline constexpr const char* kNoFfmpeg =
    "ffmpeg is not installed (scripts/install-deps --test installs it): the files were not checked by a "
    "standard parser";

// What ffmpeg writes converting `file` to SRT (its errors included), and its exit status.
inline std::string FfmpegAsSrt(const std::string& file, int& status) {
  const std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -i '" + file + "' -f srt - 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) {
    status = -1;
    return {};
  }
  std::string out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  status = pclose(pipe);
  return out;
}

// The timing lines in ffmpeg's SRT: one for each cue it read. A cue's text may hold "-->" itself,
// so only lines that are a timing count.
inline std::size_t SrtTimingLines(const std::string& srt) {
  static const std::regex timing(R"(\d\d:\d\d:\d\d,\d\d\d --> \d\d:\d\d:\d\d,\d\d\d\r?)");
  std::size_t timings = 0;
  std::istringstream lines(srt);
  for (std::string line; std::getline(lines, line);)
    if (std::regex_match(line, timing)) ++timings;
  return timings;
}

}  // namespace rvx::testing
