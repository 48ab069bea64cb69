#include "testing/covered_caption_window.h"

#include <X11/Xlib.h>
#include <signal.h>

#include <stdexcept>

namespace rvx::testing {

struct ScreenCover::Connection {
  Display* display = nullptr;
};

ScreenCover::ScreenCover(const std::string& display) : connection_(std::make_unique<Connection>()) {
  Display* x = XOpenDisplay(display.c_str());
  if (!x) throw std::runtime_error("cannot open the X display " + display + " to cover the screen");
  connection_->display = x;
  const int screen = DefaultScreen(x);
  const int width = DisplayWidth(x, screen), height = DisplayHeight(x, screen);
  // Kept out of the window manager's hands, so it stands where it is put, above every window the
  // window manager stacks, however busy the machine.
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = WhitePixel(x, screen);
  const Window window = XCreateWindow(x, RootWindow(x, screen), 0, 0, width, height, 0, CopyFromParent,
                                      InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
  XMapRaised(x, window);
  XSync(x, False);
}

ScreenCover::~ScreenCover() { XCloseDisplay(connection_->display); }

void EndProfileProcesses(const std::string& profileFolder) {
  const std::string profile = "--user-data-dir=" + profileFolder;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream file(entry.path() / "cmdline", std::ios::binary);
    const std::string line((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (line.find(profile) != std::string::npos) ::kill(std::stoi(name), SIGKILL);
  }
}

}  // namespace rvx::testing
