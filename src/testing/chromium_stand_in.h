// The Chromium that tests and benchmarks start: a script that runs the installed
// one with what a fresh profile needs to start quietly and fast as root, its
// output going to a log so it never holds the test runner's output open.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace rvx::testing {

inline constexpr const char* kInstalledChromium = "/usr/bin/chromium";

// Writes `folder`/chromium-wrapper, which passes its arguments after `switches`
// (each with a blank before it); gives its path.
inline std::string WriteChromiumStandIn(const std::string& folder, const std::string& log,
                                        const std::string& switches = {}) {
  const std::string wrapper = folder + "chromium-wrapper";
  std::ofstream(wrapper) << "#!/bin/sh\n"
                            "exec " << kInstalledChromium << " --no-sandbox --no-first-run"
                            " --no-default-browser-check --disable-background-networking"
                            " --disable-component-update --disable-sync --disable-default-apps"
                            " --disable-dev-shm-usage --password-store=basic" << switches
                         << " \"$@\" >>'" << log << "' 2>&1\n";
  std::filesystem::permissions(wrapper, std::filesystem::perms::owner_all);
  return wrapper;
}

}  // namespace rvx::testing
