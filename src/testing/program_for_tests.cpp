// RVX as the tests of the built program run it where a test needs what no person's start has: a
// keeper with short waits, so that a test with a real browser sees a back-off run out in seconds,
// or a longer wait for a browser that fails at once, on a machine too busy to end it within
// -auto's own. These come as options before "-auto":
//   rvx-program-for-tests [--keeper-waits=grace=300,first-back-off=100,...] [--early-end-wait=MS] -auto
// and reach the keeper through its launch contract; the keeper's own switch runs the keeper as
// RVX does. RVX itself takes neither option. Like RVX it finds its settings file by its own name
// and folder: a test copies it in as "RVX".
#include <charconv>
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "auto/auto_launch.h"
#include "keeper/run.h"
#include "launch/keeper_launch.h"
#include "testing/keeper_waits_text.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (!arguments.empty() && arguments[0] == rvx::kKeeperSwitch)
    return rvx::RunKeeper({arguments.begin() + 1, arguments.end()});
  rvx::KeeperWaits waits;
  std::chrono::milliseconds earlyEndWait = rvx::kAutoEarlyEndWait;
  std::size_t at = 0;
  for (; at < arguments.size(); ++at) {
    const std::string_view option = arguments[at];
    constexpr std::string_view kWaits = "--keeper-waits=", kEarlyEnd = "--early-end-wait=";
    if (option.starts_with(kWaits)) {
      waits = rvx::KeeperWaitsWithTestValues(waits, option.substr(kWaits.size()));
    } else if (option.starts_with(kEarlyEnd)) {
      const std::string_view ms = option.substr(kEarlyEnd.size());
      long value = 0;
      const auto [end, error] = std::from_chars(ms.data(), ms.data() + ms.size(), value);
      if (error != std::errc() || end != ms.data() + ms.size() || value < 0) {
        std::fprintf(stderr, "rvx-program-for-tests: %s is no number of milliseconds\n", arguments[at].c_str());
        return 2;
      }
      earlyEndWait = std::chrono::milliseconds(value);
    } else {
      break;
    }
  }
  if (at + 1 != arguments.size() || arguments[at] != "-auto") {
    std::fprintf(stderr, "rvx-program-for-tests: runs \"-auto\" only, after its options\n");
    return 2;
  }
  try {
    rvx::RunAutoLaunch(waits, earlyEndWait);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "RVX: %s\n", error.what());
    return 1;
  }
}
