// What the tests and the benchmark of a covered or minimised caption window share: a page that
// counts its animation frames and 100 ms timer ticks and reports them each second to the local
// caption page server, its reports read back, the Chromium that opens it from "RVX -auto", and a
// window over the whole screen.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace rvx::testing {

// Counts frames and ticks and reports them each second as "/report?state=..&frames=..&ticks=..",
// measured against the page's clock, so a throttled timer that reports late still gives its rate.
inline constexpr const char* kCountingPage = R"(
let frames = 0, ticks = 0, since = performance.now();
const frame = () => { ++frames; requestAnimationFrame(frame); };
requestAnimationFrame(frame);
setInterval(() => ++ticks, 100);
setInterval(() => {
  const now = performance.now(), seconds = (now - since) / 1000;
  fetch('/report?state=' + document.visibilityState + '&frames=' + (frames / seconds).toFixed(1) +
        '&ticks=' + (ticks / seconds).toFixed(1));
  frames = 0; ticks = 0; since = now;
}, 1000);
)";

// What the page measured over about a second.
struct PageReport {
  std::string state;  // document.visibilityState
  double frames = 0;  // animation frames a second
  double ticks = 0;   // ticks of the 100 ms timer a second
};

// A report's query; nothing when it is not one.
inline std::optional<PageReport> ParsePageReport(const std::string& query) {
  PageReport report;
  for (std::size_t at = 0; at < query.size();) {
    const std::size_t end = std::min(query.find('&', at), query.size());
    const std::string pair = query.substr(at, end - at);
    const std::size_t equals = pair.find('=');
    if (equals == std::string::npos) return std::nullopt;
    const std::string name = pair.substr(0, equals), value = pair.substr(equals + 1);
    if (name == "state") report.state = value;
    if (name == "frames") report.frames = std::atof(value.c_str());
    if (name == "ticks") report.ticks = std::atof(value.c_str());
    at = end + 1;
  }
  if (report.state.empty()) return std::nullopt;
  return report;
}

// Writes `folder`/chromium-for-tests: Debian's Chromium with what a fresh profile needs to start
// quietly as root, opening an app window's "https://captions.test/..." at `origin` instead (the
// settings' [Pages] TextHost=captions.test); gives its path.
inline std::string WriteCaptionsChromium(const std::filesystem::path& folder, const std::string& origin) {
  const std::filesystem::path wrapper = folder / "chromium-for-tests";
  std::ofstream(wrapper) << "#!/bin/sh\n"
                            "for argument; do\n"
                            "  shift\n"
                            "  case $argument in --app=https://captions.test/*)\n"
                            "    argument=--app=" << origin << "/${argument#--app=https://captions.test/};;\n"
                            "  esac\n"
                            "  set -- \"$@\" \"$argument\"\n"
                            "done\n"
                            "exec /usr/bin/chromium --alsa-input-device=null --no-sandbox "
                            "--no-first-run --no-default-browser-check --disable-background-networking "
                            "--disable-component-update --disable-sync --disable-default-apps "
                            "--disable-dev-shm-usage --password-store=basic \"$@\" 2>>'"
                         << (folder / "chromium.log").string() << "'\n";
  std::filesystem::permissions(wrapper, std::filesystem::perms::owner_all);
  return wrapper.string();
}

// A plain window over the whole screen of the X display, above every other, while it lives.
class ScreenCover {
 public:
  // Throws std::runtime_error when the display cannot be opened.
  explicit ScreenCover(const std::string& display);
  ~ScreenCover();
  ScreenCover(const ScreenCover&) = delete;
  ScreenCover& operator=(const ScreenCover&) = delete;

 private:
  struct Connection;
  std::unique_ptr<Connection> connection_;
};

// Ends every process whose command line holds the browser profile `profileFolder`.
void EndProfileProcesses(const std::string& profileFolder);

}  // namespace rvx::testing
