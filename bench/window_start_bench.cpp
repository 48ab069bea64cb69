// Times the settings window from the program's start until its window is
// mapped on the X display, against a plain Qt window with as many controls, and
// prints both and their ratio (goal: at most 1.1).
// Usage: rvx-window-start-bench RVX MINIMAL_WINDOW [RUNS]
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Runs two programs in turn, measures how long each takes to map a window, and compares their
// medians. main prepares a folder for the first program and passes both paths to WindowTimer,
// which starts a child process, watches the display's root window for a mapping and then ends the
// child. All runs share one display connection and its event queue, so the queue is emptied before
// each start. Summarise reduces the times to the printed figures, and failures reach main as
// exceptions.
class WindowTimer {
 public:
  WindowTimer() : display_(XOpenDisplay(nullptr)) {
    if (!display_) throw std::runtime_error("Cannot open the X display; run under scripts/with-xvfb");
    // This mask on the root window reports the mapping of its direct children, whichever client
    // owns them.
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    // Xlib buffers requests; the round trip makes sure the server has the selection before a
    // program starts.
    XSync(display_, False);
  }
  ~WindowTimer() { XCloseDisplay(display_); }

  // Milliseconds from starting `program` to the mapping of its first window.
  double Time(const std::string& program) {
    Drain();
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      // Reached only if execl fails. _exit keeps the child from running the parent's exit handlers
      // or flushing its copied output buffers; the parent notices just that no window appears.
      _exit(127);
    }
    if (child < 0) throw std::runtime_error("Cannot start " + program);
    const bool mapped = WaitForMap(std::chrono::seconds(30));
    // Read before the child is ended, so its shutdown is not counted.
    const Clock::time_point shown = Clock::now();
    kill(child, SIGTERM);
    int status = 0;
    // Waits until the child is gone, so it neither stays a zombie nor overlaps the next run. This
    // comes before the throw below, so a program without a window is ended too.
    waitpid(child, &status, 0);
    if (!mapped) throw std::runtime_error(program + " showed no window within 30 seconds");
    return std::chrono::duration<double, std::milli>(shown - start).count();
  }

 private:
  void Drain() {
    // The round trip fetches events the server has already sent, so a late mapping from the
    // previous run can't count for the next.
    XSync(display_, False);
    XEvent event;
    while (XPending(display_)) XNextEvent(display_, &event);
  }

  bool WaitForMap(std::chrono::seconds bound) {
    const Clock::time_point deadline = Clock::now() + bound;
    for (;;) {
      // The queue must be empty before poll: events Xlib has already read no longer make the
      // socket readable, and poll would sleep past them.
      while (XPending(display_)) {
        XEvent event;
        XNextEvent(display_, &event);
        // Override-redirect windows, such as menus and tooltips, don't count as the program's
        // window.
        if (event.type == MapNotify && !event.xmap.override_redirect) return true;
      }
      // Worked out anew each round, so unrelated events don't extend the bound. The cast drops
      // fractions: 0.4 ms left counts as 0 and ends the wait.
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return false;
      pollfd connection{ConnectionNumber(display_), POLLIN, 0};
      poll(&connection, 1, static_cast<int>(left.count()));
    }
  }

  Display* display_;
};

struct Figures {
  double median, mean, min;
};

// Takes a copy, so sorting leaves the caller's order alone. It needs at least one time. With an
// even count the median is the upper middle value: for 20 runs, index 10, the eleventh smallest.
Figures Summarise(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2], std::accumulate(times.begin(), times.end(), 0.0) / times.size(),
          times.front()};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s RVX MINIMAL_WINDOW [RUNS]\n", argv[0]);
    return 2;
  }
  const int runs = argc > 3 ? std::atoi(argv[3]) : 20;
  try {
    // A copy of the program with its module and a settings file that has seen
    // a close, so no first-run message comes before the window.
    const fs::path folder = fs::temp_directory_path() / ("rvx-window-bench-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path rvx = fs::path(argv[1]);
    fs::copy_file(rvx, folder / "RVX", fs::copy_options::overwrite_existing);
    // The module is taken from the folder of the given program, so it must lie beside it there.
    fs::copy_file(rvx.parent_path() / "librvx-window.so", folder / "librvx-window.so",
                  fs::copy_options::overwrite_existing);
    std::ofstream(folder / "RVX.ini", std::ios::binary) << "[Settings]\r\nFirst=1\r\n";

    WindowTimer timer;
    const std::string programs[] = {(folder / "RVX").string(), argv[2]};
    for (const std::string& program : programs) timer.Time(program);  // warm the file cache
    std::vector<double> times[2];
    // The programs alternate within each run, so a slow drift in the machine's load falls on both
    // alike.
    for (int run = 0; run < runs; ++run)
      for (int i = 0; i < 2; ++i) times[i].push_back(timer.Time(programs[i]));
    fs::remove_all(folder);

    const Figures window = Summarise(times[0]), minimal = Summarise(times[1]);
    std::printf("start to shown, %d runs each (warm file cache):\n", runs);
    std::printf("  settings window  median %7.1f ms  mean %7.1f ms  min %7.1f ms\n", window.median,
                window.mean, window.min);
    std::printf("  minimal Qt window median %7.1f ms  mean %7.1f ms  min %7.1f ms\n", minimal.median,
                minimal.mean, minimal.min);
    std::printf("  ratio of medians %.2f (goal: at most 1.1)\n", window.median / minimal.median);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "rvx-window-start-bench: %s\n", error.what());
    return 1;
  }
}
