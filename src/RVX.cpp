// Program entry: "-auto" as the first argument launches the captions from the
// stored settings without a window; the keeper's own switch runs the caption
// keeper; anything else opens the settings window.
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "auto/auto_launch.h"
#include "keeper/run.h"
#include "platform/module_loader.h"
#include "launch/keeper_launch.h"
#include "window_qt/window_entry.h"

namespace {

// The settings window is a module of its own, loaded only here, so that the
// unattended run never loads the GUI libraries and runs where none are installed.
int RunWindow(int argc, char** argv) {
  const auto runWindow =
      reinterpret_cast<decltype(&RvxRunWindow)>(rvx::LoadModuleFunction("rvx-window", "RvxRunWindow"));
  return runWindow(argc, argv);
}

int ReportFailure(const char* message) {
  std::fprintf(stderr, "RVX: %s\n", message);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && argv[1] == rvx::kKeeperSwitch)
    return rvx::RunKeeper(std::vector<std::string>(argv + 2, argv + argc));
  // The whole first argument, letter case and blanks included; later ones do not count.
  const bool unattended = argc > 1 && std::string_view(argv[1]) == "-auto";
  try {
    if (!unattended) return RunWindow(argc, argv);
    rvx::RunAutoLaunch();
    return 0;
  } catch (const std::exception& error) {
    return ReportFailure(error.what());
  } catch (...) {
    return ReportFailure("the program stopped on an unknown failure");
  }
}
