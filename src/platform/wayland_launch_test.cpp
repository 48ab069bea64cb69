// The launch in a real Wayland session: a headless weston with XWayland, and
// Chromium as the caption browser. With XWayland the browser gets an X11 window
// of the asked size that RVX finds and closes; without it the browser runs
// natively on Wayland and is closed through its profile.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <thread>

#include "core/browser_launch.h"
#include "platform/caption_windows.h"
#include "platform/desktop_session.h"
#include "platform/profile_lock.h"
#include "platform/program_start.h"
#include "testing/child_process.h"
#include "testing/chromium_stand_in.h"
#include "testing/temporary_folder.h"

#include <X11/Xlib.h>

namespace rvx {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kWeston = "/usr/bin/weston";
constexpr const char* kXwayland = "/usr/bin/Xwayland";

class WaylandLaunchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* program : {kWeston, kXwayland, testing::kInstalledChromium})
      if (access(program, X_OK) != 0)
        GTEST_SKIP() << program << " is not installed (scripts/install-deps installs it)";
    // XWayland puts its socket there; only root may create it, and an X server already has.
    if (!fs::is_directory("/tmp/.X11-unix"))
      GTEST_SKIP() << "no /tmp/.X11-unix for XWayland's socket (make test runs under Xvfb)";

    privateFolder_ = std::make_unique<TemporaryFolderForTests>();  // 0700, as weston requires
    folder_ = privateFolder_->path().string() + "/";
    dataFolder_ = folder_ + "data/";
    fs::create_directories(dataFolder_);
    std::ofstream(dataFolder_ + "page.html")
        << "<!DOCTYPE html><html><head><title>pikorukaText</title></head>"
           "<body style=\"background:#00ff00\">caption</body></html>\n";
    // The platform switch is left to the launch.
    wrapper_ = testing::WriteChromiumStandIn(folder_, folder_ + "chromium.log");

    SetEnvironment("XDG_RUNTIME_DIR", folder_.c_str());
    const std::string log = folder_ + "weston.log";
    weston_ = std::make_unique<testing::ChildProcess>(std::vector<std::string>{
        kWeston, "--backend=headless-backend.so", "--xwayland", "--socket=wayland-rvx",
        "--idle-time=0", "--log=" + log});
    const std::optional<std::string> xDisplay = XWaylandDisplay(log);
    ASSERT_TRUE(xDisplay) << "weston did not start XWayland";
    SetEnvironment("WAYLAND_DISPLAY", "wayland-rvx");
    SetEnvironment("DISPLAY", xDisplay->c_str());
  }

  void TearDown() override {
    if (folder_.empty()) return;
    // A browser left over from a failed run must not outlive the test.
    if (const std::optional<pid_t> browser = ProfileLockHolder(ProfileFolder(dataFolder_))) {
      kill(-*browser, SIGKILL);
      kill(*browser, SIGKILL);
    }
    EndSessionProcesses();
    weston_.reset();
    for (const auto& [name, value] : savedEnvironment_)
      value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    if (HasFailure())
      for (const char* log : {"weston.log", "chromium.log"})
        std::cerr << log << ":\n" << std::ifstream(folder_ + log).rdbuf() << '\n';
    testing::RemoveScratchFolder(folder_);
  }

  // The processes started in this session: weston's, XWayland and the browsers with all their
  // helpers, which may still write into the profile after the browser has gone. They all inherited
  // the session's runtime folder.
  std::vector<pid_t> SessionProcesses() const {
    const std::string entry = "XDG_RUNTIME_DIR=" + folder_;
    std::vector<pid_t> found;
    std::error_code error;
    for (const auto& process : fs::directory_iterator("/proc", error)) {
      const std::string name = process.path().filename().string();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      std::ifstream file(process.path() / "environ", std::ios::binary);
      for (std::string variable; std::getline(file, variable, '\0');)
        if (variable == entry) found.push_back(std::stoi(name));
    }
    return found;
  }

  // Asks them all to end, then ends those that did not. Weston is the test's child and stays a
  // zombie until its ChildProcess collects it, with no environment left to be found by.
  void EndSessionProcesses() {
    for (const pid_t process : SessionProcesses()) kill(process, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!SessionProcesses().empty() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(50ms);
    for (const pid_t process : SessionProcesses()) kill(process, SIGKILL);
  }

  void SetEnvironment(const char* name, const char* value) {
    if (!savedEnvironment_.count(name)) {
      const char* old = std::getenv(name);
      savedEnvironment_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    value ? setenv(name, value, 1) : unsetenv(name);
  }

  // The X display weston's log names once XWayland listens.
  static std::optional<std::string> XWaylandDisplay(const std::string& log) {
    const std::regex listening("xserver listening on display (:[0-9]+)");
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < deadline) {
      std::stringstream text;
      text << std::ifstream(log).rdbuf();
      std::smatch match;
      const std::string lines = text.str();
      if (std::regex_search(lines, match, listening)) return match[1].str();
      std::this_thread::sleep_for(50ms);
    }
    return std::nullopt;
  }

  void Start(const DisplaySession& session, int width, int height, int x, int y) {
    StartChrome(*MakeProgramStarter(), wrapper_, "file://" + dataFolder_ + "page.html", false,
                BuildChromeArgs(LaunchVariant::Window, dataFolder_, std::to_string(width),
                                std::to_string(height), std::to_string(x), std::to_string(y),
                                session.browserSwitches));
  }

  struct Geometry {
    int width = -1, height = -1;
    int x = 0, y = 0;  // of the client area on the screen
  };

  // The shown X11 caption window once it has the given size and has stood still for half a second
  // (the browser may map it where the window manager puts it and move it afterwards), else as last
  // seen.
  Geometry WaitForWindow(Display* display, int width, int height) {
    auto windows = OpenCaptionWindowSystem();
    Geometry geometry, settled;
    int stillPolls = 0;
    const auto deadline = std::chrono::steady_clock::now() + 90s;
    while (std::chrono::steady_clock::now() < deadline) {
      if (const auto found = windows->FindBrowserWindow({"pikorukaText - Chromium"})) {
        const auto window = static_cast<Window>(*found);
        XWindowAttributes attributes{};
        Window child = 0;
        if (XGetWindowAttributes(display, window, &attributes) &&
            attributes.map_state == IsViewable &&
            XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &geometry.x,
                                  &geometry.y, &child)) {
          geometry.width = attributes.width;
          geometry.height = attributes.height;
          const bool same = geometry.x == settled.x && geometry.y == settled.y &&
                            geometry.width == settled.width && geometry.height == settled.height;
          stillPolls = same ? stillPolls + 1 : 0;
          settled = geometry;
          if (geometry.width == width && geometry.height == height && stillPolls >= 5) break;
        }
      }
      std::this_thread::sleep_for(100ms);
    }
    return geometry;
  }

  // The browser holding the profile once it holds it, other than `previous`.
  std::optional<pid_t> WaitForProfileHolder(std::optional<pid_t> previous) {
    const auto deadline = std::chrono::steady_clock::now() + 90s;
    while (std::chrono::steady_clock::now() < deadline) {
      const std::optional<pid_t> holder = ProfileLockHolder(ProfileFolder(dataFolder_));
      if (holder && holder != previous) return holder;
      std::this_thread::sleep_for(100ms);
    }
    return std::nullopt;
  }

  std::unique_ptr<TemporaryFolderForTests> privateFolder_;
  std::string folder_, dataFolder_, wrapper_;
  std::unique_ptr<testing::ChildProcess> weston_;
  std::map<std::string, std::optional<std::string>> savedEnvironment_;
};

TEST_F(WaylandLaunchTest, OnXWaylandTheCaptionBrowserIsPlacedAndClosedOnRelaunch) {
  const std::shared_ptr<DisplayConnection> connection = NewDisplayConnection();
  const DisplaySession session = CurrentDisplaySession(*connection);
  EXPECT_EQ(session.browserSwitches, std::vector<std::string>{"--ozone-platform=x11"});
  EXPECT_EQ(session.windowPlatform, "xcb");
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  auto windows = OpenCaptionWindowSystem(connection);
  ASSERT_TRUE(windows->SeesBrowserWindows());
  const std::string profile = ProfileFolder(dataFolder_);

  Start(session, 640, 480, 10, 20);
  const Geometry first = WaitForWindow(display, 640, 480);
  EXPECT_EQ(std::pair(first.width, first.height), std::pair(640, 480));
  ASSERT_TRUE(BrowserHoldsProfile(profile));

  // The relaunch: only a browser that was really closed applies the new size and place. The
  // window manager's frame shifts both places alike.
  CloseCaptionWindows(*windows, LaunchVariant::Window, dataFolder_, 30s);
  EXPECT_FALSE(windows->FindBrowserWindow(CaptionTitles(LaunchVariant::Window)));
  EXPECT_FALSE(BrowserHoldsProfile(profile));
  Start(session, 820, 610, 300, 200);
  const Geometry second = WaitForWindow(display, 820, 610);
  EXPECT_EQ(std::pair(second.width, second.height), std::pair(820, 610));
  EXPECT_EQ(std::pair(second.x - first.x, second.y - first.y), std::pair(290, 180));

  CloseCaptionWindows(*windows, LaunchVariant::Window, dataFolder_, 30s);
  EXPECT_FALSE(BrowserHoldsProfile(profile));
  XCloseDisplay(display);
}

TEST_F(WaylandLaunchTest, WithoutXWaylandTheCaptionBrowserIsClosedThroughItsProfile) {
  SetEnvironment("DISPLAY", nullptr);
  const std::shared_ptr<DisplayConnection> connection = NewDisplayConnection();
  const DisplaySession session = CurrentDisplaySession(*connection);
  EXPECT_EQ(session.browserSwitches, std::vector<std::string>{"--ozone-platform=wayland"});
  auto windows = OpenCaptionWindowSystem(connection);
  ASSERT_FALSE(windows->SeesBrowserWindows());
  const std::string profile = ProfileFolder(dataFolder_);

  Start(session, 640, 480, 10, 20);
  const std::optional<pid_t> first = WaitForProfileHolder(std::nullopt);
  ASSERT_TRUE(first) << "the browser did not start on Wayland";

  // A relaunch handed to the old browser would leave the same process holding the profile.
  CloseCaptionWindows(*windows, LaunchVariant::Window, dataFolder_, 30s);
  EXPECT_FALSE(BrowserHoldsProfile(profile));
  Start(session, 820, 610, 300, 200);
  const std::optional<pid_t> second = WaitForProfileHolder(first);
  ASSERT_TRUE(second) << "no new browser took the profile";

  CloseCaptionWindows(*windows, LaunchVariant::Unattended, dataFolder_, 30s);
  EXPECT_FALSE(BrowserHoldsProfile(profile));
}

}  // namespace
}  // namespace rvx
