// Caption windows on an X11 desktop: Chrome-family browser windows found by
// class and exact title, asked to close the way a window manager asks.
#include "platform/caption_windows.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <unordered_map>

#include <poll.h>
#include <sys/socket.h>

#include "platform/display_connection_x11.h"
#include "platform/profile_close.h"
#include "platform/profile_lock.h"
#include "platform/profile_release_watch.h"
#include "platform/xlib_x11.h"

namespace rvx {
namespace {

// The WM_CLASS class names of Chrome and Chromium ("Chromium-browser" in older Ubuntu builds). The
// instance part changes with the profile folder and app mode, so it is not looked at.
constexpr std::array<std::string_view, 3> kBrowserClasses{"Google-chrome", "Chromium",
                                                          "Chromium-browser"};

// Xlib waits for every answer without a time limit, so a server that stops answering after the
// connection was made (stopped, wedged) would hold RVX for ever. While RVX waits on the server, a
// watchdog shuts the connection down once one exchange has taken kExchangeBound; Xlib then sees
// the connection end, as with a server that has gone.
class ConnectionWatchdog {
 public:
  // A whole search of a crowded desktop over a slow network link takes well under this.
  static constexpr std::chrono::seconds kExchangeBound{5};

  explicit ConnectionWatchdog(int connection)
      : thread_([this, connection] { Watch(connection); }) {}
  ~ConnectionWatchdog() {
    {
      std::lock_guard lock(mutex_);
      ended_ = true;
    }
    changed_.notify_one();
    thread_.join();
  }
  ConnectionWatchdog(const ConnectionWatchdog&) = delete;
  ConnectionWatchdog& operator=(const ConnectionWatchdog&) = delete;

  void Begin() {
    {
      std::lock_guard lock(mutex_);
      deadline_ = std::chrono::steady_clock::now() + kExchangeBound;
    }
    changed_.notify_one();
  }
  void End() {
    std::lock_guard lock(mutex_);
    deadline_.reset();
  }

 private:
  void Watch(int connection) {
    std::unique_lock lock(mutex_);
    while (!ended_) {
      if (!deadline_) {
        changed_.wait(lock);
      } else if (std::chrono::steady_clock::now() >= *deadline_) {
        ::shutdown(connection, SHUT_RDWR);
        deadline_.reset();
      } else {
        changed_.wait_until(lock, *deadline_);
      }
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<std::chrono::steady_clock::time_point> deadline_;
  bool ended_ = false;
  std::thread thread_;  // last: it starts once the members above exist
};

// One exchange with the server, bounded by the watchdog. Windows may vanish between listing and
// reading them, and the server itself may go away (it crashed, or its session ended); such errors
// are expected and must not reach Xlib's default handlers, which print them and end the process.
// A lost connection is told to the exit handler that the display's connection set, which returns
// instead of ending the process; a write into it raises no SIGPIPE.
class Exchange {
 public:
  Exchange(Display* display, ConnectionWatchdog* watchdog) : display_(display), watchdog_(watchdog) {
    if (watchdog_) watchdog_->Begin();
    previous_ = Xlib().XSetErrorHandler(&Exchange::Handle);
    previousIO_ = Xlib().XSetIOErrorHandler(&Exchange::HandleIO);
    active_ = display;
  }
  ~Exchange() {
    Xlib().XSync(display_, False);
    Xlib().XSetErrorHandler(previous_);
    Xlib().XSetIOErrorHandler(previousIO_);
    active_ = nullptr;
    if (watchdog_) watchdog_->End();
  }
  Exchange(const Exchange&) = delete;
  Exchange& operator=(const Exchange&) = delete;

 private:
  static int Handle(Display* display, XErrorEvent* event) {
    if (display == active_ || !previous_) return 0;
    return previous_(display, event);
  }
  static int HandleIO(Display* display) {
    if (display == active_ || !previousIO_) return 0;
    return previousIO_(display);
  }

  const SigpipeHeldBack sigpipeHeldBack_;
  Display* display_;
  ConnectionWatchdog* watchdog_;
  static inline XErrorHandler previous_ = nullptr;
  static inline XIOErrorHandler previousIO_ = nullptr;
  static inline Display* active_ = nullptr;
};

class X11CaptionWindowSystem : public CaptionWindowSystem {
 public:
  explicit X11CaptionWindowSystem(std::shared_ptr<DisplayConnection> connection)
      : connection_(std::move(connection)), display_(connection_->Open()) {
    if (!display_ || connection_->Lost()) return;
    // Without a thread for the watchdog the search still works, only without a bound.
    try {
      watchdog_.emplace(ConnectionNumber(display_));
    } catch (const std::system_error&) {
    }
    Exchange exchange(display_, Watchdog());
    wmState_ = Xlib().XInternAtom(display_, "WM_STATE", False);
    wmProtocols_ = Xlib().XInternAtom(display_, "WM_PROTOCOLS", False);
    wmDeleteWindow_ = Xlib().XInternAtom(display_, "WM_DELETE_WINDOW", False);
    netWmName_ = Xlib().XInternAtom(display_, "_NET_WM_NAME", False);
    utf8String_ = Xlib().XInternAtom(display_, "UTF8_STRING", False);
  }
  X11CaptionWindowSystem(const X11CaptionWindowSystem&) = delete;
  X11CaptionWindowSystem& operator=(const X11CaptionWindowSystem&) = delete;

  // A connection lost during the search finds no window: the caption windows went with the server.
  std::optional<WindowId> FindBrowserWindow(const std::vector<std::string>& titles) override {
    Forget();
    if (!SeesBrowserWindows()) return std::nullopt;
    const std::optional<WindowId> found = Search(titles);
    return connection_->Lost() ? std::nullopt : found;
  }

  void RequestClose(WindowId window) override {
    Forget();
    if (!SeesBrowserWindows()) return;
    closing_ = static_cast<Window>(window);
    Exchange exchange(display_, Watchdog());
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<Window>(window);
    event.xclient.message_type = wmProtocols_;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(wmDeleteWindow_);
    event.xclient.data.l[1] = CurrentTime;
    Xlib().XSendEvent(display_, static_cast<Window>(window), False, NoEventMask, &event);
  }

  bool ProfileInUse(const std::string& profileFolder) override {
    Forget();
    return profileRelease_.ArmAndLook(profileFolder);
  }

  bool SeesBrowserWindows() override { return display_ != nullptr && !connection_->Lost(); }

  bool AskProfileHolderToQuit(const std::string& profileFolder) override {
    return AskBrowserOfProfileToQuit(profileFolder);
  }

  std::chrono::steady_clock::time_point Now() override { return std::chrono::steady_clock::now(); }

  // Wakes as soon as the window last asked to close is unmapped or destroyed, or the profile last
  // found held may have been let go; else after `duration`, as a poll would.
  void Pause(std::chrono::milliseconds duration) override {
    std::vector<pollfd> watched = profileRelease_.Descriptors();
    bool changed = false;
    if (closing_ && SeesBrowserWindows()) {
      // An event that came with the answers is queued already, and the connection stays quiet.
      changed = !WatchClosingWindow() || Xlib().XEventsQueued(display_, QueuedAlready) > 0;
      watched.push_back({ConnectionNumber(display_), POLLIN, 0});
    }
    if (!changed && !watched.empty())
      ::poll(watched.data(), watched.size(), static_cast<int>(duration.count()));
    else if (!changed)
      std::this_thread::sleep_for(duration);
    Forget();
  }

 private:
  // Selects the closing window's own structure events (its unmapping and its end; a window
  // manager's frame around it does not hide them) after dropping what Xlib had queued before;
  // false when the window is gone already. The selection stays only for one pause: a window still
  // watched afterwards would have the server queue its events for RVX without end.
  bool WatchClosingWindow() {
    Exchange exchange(display_, Watchdog());
    DropQueuedEvents();
    Xlib().XSelectInput(display_, closing_, StructureNotifyMask);
    watching_ = true;
    // An unmapped window (closing, or minimised) is waited on until it ends.
    XWindowAttributes attributes{};
    return Xlib().XGetWindowAttributes(display_, closing_, &attributes) != 0;
  }

  // Ends the watches of the last pause.
  void Forget() {
    profileRelease_.Disarm();
    if (watching_ && SeesBrowserWindows()) {
      Exchange exchange(display_, Watchdog());
      Xlib().XSelectInput(display_, closing_, NoEventMask);
      DropQueuedEvents();
    }
    watching_ = false;
    closing_ = 0;
  }

  void DropQueuedEvents() {
    XEvent event;
    while (Xlib().XPending(display_) > 0) Xlib().XNextEvent(display_, &event);
  }

  ConnectionWatchdog* Watchdog() { return watchdog_ ? &*watchdog_ : nullptr; }

  std::optional<WindowId> Search(const std::vector<std::string>& titles) {
    Exchange exchange(display_, Watchdog());
    std::vector<Window> topLevels;
    for (int screen = 0; screen < ScreenCount(display_); ++screen)
      for (const Window topLevel : Children(RootWindow(display_, screen)))
        topLevels.push_back(topLevel);

    // One pass over the desktop; the best match is the one whose title comes first in `titles`.
    std::optional<WindowId> found;
    size_t foundRank = titles.size();
    std::unordered_map<Window, TopLevel> seen;
    for (const Window topLevel : topLevels) {
      const TopLevel window = Examine(topLevel);
      if (window.settled) seen.emplace(topLevel, window);
      if (!window.browser) continue;
      // Read afresh each time: being told of title changes would keep the server queueing
      // every change of the user's own browser windows for RVX between two closings.
      const std::optional<std::string> title = Title(window.client);
      if (!title) continue;
      const size_t rank = std::find(titles.begin(), titles.end(), *title) - titles.begin();
      if (rank < foundRank) {
        found = window.client;
        foundRank = rank;
      }
    }
    // Forget windows that are gone, so a reused id is examined afresh.
    known_ = std::move(seen);
    return found;
  }

  // A top-level window as far as the search cares. Once its client carries a class, its client and
  // class no longer change, so searching every few milliseconds while waiting costs little.
  struct TopLevel {
    Window client = 0;
    bool browser = false;
    bool settled = false;
  };

  TopLevel Examine(Window topLevel) {
    if (const auto known = known_.find(topLevel); known != known_.end()) return known->second;
    TopLevel window;
    window.client = ClientWindow(topLevel);
    XClassHint hint{};
    if (Xlib().XGetClassHint(display_, window.client, &hint)) {
      window.settled = true;
      window.browser = hint.res_class && std::find(kBrowserClasses.begin(), kBrowserClasses.end(),
                                                   std::string_view(hint.res_class)) !=
                                             kBrowserClasses.end();
      if (hint.res_name) Xlib().XFree(hint.res_name);
      if (hint.res_class) Xlib().XFree(hint.res_class);
    }
    return window;
  }

  std::vector<Window> Children(Window parent) {
    Window root = 0, parentOfParent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!Xlib().XQueryTree(display_, parent, &root, &parentOfParent, &children, &count)) return {};
    std::vector<Window> result(children, children + count);
    if (children) Xlib().XFree(children);
    return result;
  }

  bool HasProperty(Window window, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = Xlib().XGetWindowProperty(display_, window, property, 0, 0, False, AnyPropertyType,
                                          &type, &format, &items, &after, &data);
    if (data) Xlib().XFree(data);
    return status == Success && type != None;
  }

  // The application's own window: behind a reparenting window manager the descendant that carries
  // WM_STATE, without one the top-level window itself.
  Window ClientWindow(Window topLevel) {
    if (HasProperty(topLevel, wmState_)) return topLevel;
    const Window client = DescendantWithState(topLevel);
    return client ? client : topLevel;
  }

  Window DescendantWithState(Window parent) {
    const std::vector<Window> children = Children(parent);
    for (const Window child : children)
      if (HasProperty(child, wmState_)) return child;
    for (const Window child : children)
      if (const Window found = DescendantWithState(child)) return found;
    return 0;
  }

  // _NET_WM_NAME as UTF-8, else WM_NAME converted to UTF-8.
  std::optional<std::string> Title(Window window) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (Xlib().XGetWindowProperty(display_, window, netWmName_, 0, 4096, False, utf8String_, &type,
                           &format, &items, &after, &data) == Success &&
        type == utf8String_ && format == 8) {
      std::string title(reinterpret_cast<const char*>(data), items);
      Xlib().XFree(data);
      return title;
    }
    if (data) Xlib().XFree(data);

    XTextProperty name{};
    if (!Xlib().XGetWMName(display_, window, &name) || !name.value) return std::nullopt;
    std::optional<std::string> title;
    if (name.encoding == utf8String_ && name.format == 8) {
      title.emplace(reinterpret_cast<const char*>(name.value), name.nitems);
    } else {
      char** list = nullptr;
      int count = 0;
      if (Xlib().Xutf8TextPropertyToTextList(display_, &name, &list, &count) >= Success && count > 0)
        title.emplace(list[0]);
      if (list) Xlib().XFreeStringList(list);
    }
    Xlib().XFree(name.value);
    return title;
  }

  std::shared_ptr<DisplayConnection> connection_;  // owns display_
  Display* display_;
  std::optional<ConnectionWatchdog> watchdog_;  // after connection_: it ends before the display closes
  std::unordered_map<Window, TopLevel> known_;
  Window closing_ = 0;     // the window last asked to close, until the next look
  bool watching_ = false;  // whether its structure events are selected
  ProfileReleaseWatch profileRelease_;
  Atom wmState_ = None, wmProtocols_ = None, wmDeleteWindow_ = None, netWmName_ = None,
       utf8String_ = None;
};

}  // namespace

std::unique_ptr<CaptionWindowSystem> OpenCaptionWindowSystem(std::shared_ptr<DisplayConnection> display) {
  return std::make_unique<X11CaptionWindowSystem>(std::move(display));
}

}  // namespace rvx
