// The caption keeper with Debian's Chromium under Xvfb: a local caption-like page whose
// recognizer fails as Chromium's does without a speech service ("network"), no sound device, and
// the microphone granted (or blocked) in the test profile's preferences.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "keeper/run.h"
#include "keeper/watch/page_observer.h"
#include "platform/program_start.h"
#include "testing/caption_page_server.h"
#include "testing/keeper_program_fixture.h"
#include "testing/covered_caption_window.h"
#include "testing/scripted_recognizer.h"
#include "platform/caption_windows.h"

#include <X11/Xlib.h>

namespace rvx {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::testing::HasSubstr;

// The processes below `ancestor`, with their command lines.
std::map<pid_t, std::string> Descendants(pid_t ancestor) {
  std::map<pid_t, pid_t> parents;
  std::map<pid_t, std::string> lines;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = ReadText(entry.path() / "stat");
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(stat.substr(close + 2));
    char state;
    pid_t parent = 0;
    fields >> state >> parent;
    parents[std::stoi(name)] = parent;
    lines[std::stoi(name)] = ReadText(entry.path() / "cmdline");
  }
  std::map<pid_t, std::string> below;
  for (const auto& [pid, parent] : parents) {
    for (pid_t up = parent; up > 1; up = parents.count(up) ? parents[up] : 0)
      if (up == ancestor) {
        below[pid] = lines[pid];
        break;
      }
  }
  return below;
}

class KeeperChromiumTest : public KeeperProgramTest {
 protected:
  void SetUp() override {
    if (!fs::exists("/usr/bin/chromium")) GTEST_SKIP() << "chromium is not installed";
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "needs an X display (make test runs it under Xvfb)";
    KeeperProgramTest::SetUp();
    environment.Set("LANGUAGE", "en");
    server = std::make_unique<rvx::testing::CaptionPageServer>();
    origin_ = "http://127.0.0.1:" + std::to_string(server->port());
    WriteBrowser(origin_);
    SetMicrophonePermission(Microphone::Allowed);
    settings = "KeepRunning=1\r\nUseAppMode=1\r\nGoogleChrome=" + browser + "\r\n" +
               "\r\n[Pages]\r\nTextHost=captions.test\r\n";
  }

  // Chromium with the test-only switches, which finds the caption page at `origin`.
  void WriteBrowser(const std::string& origin) {
    browser = rvx::testing::WriteCaptionsChromium(scratch.path(), origin);
  }

  void TearDown() override {
    if (!server) return;
    for (pid_t keeper : KeepersOf(dataFolder)) {
      for (const auto& [pid, line] : Descendants(keeper)) kill(pid, SIGKILL);
      kill(keeper, SIGKILL);
    }
  }

  // The page's microphone in the profile's preferences: allowed as "allow while visiting the
  // site" leaves it, or blocked for the page's origin.
  enum class Microphone { Allowed = 1, Blocked = 2 };
  void SetMicrophonePermission(Microphone permission, const std::string& otherOrigin = "") {
    fs::create_directories(app / "Profile" / "Default");
    std::ofstream preferences(app / "Profile" / "Default" / "Preferences");
    preferences << R"({"profile":{"content_settings":{"exceptions":{"media_stream_mic":{")"
                << origin_ << R"(,*":{"setting":)" << static_cast<int>(permission) << "}";
    if (!otherOrigin.empty())
      preferences << R"(,")" << otherOrigin << R"(,*":{"setting":)" << static_cast<int>(permission)
                  << "}";
    preferences << "}}}}}";
  }

  // Starts the captions with the page's own handling of its recognizer.
  void StartCaptions(const std::string& pageScript) {
    server->SetPage(pageScript);
    std::ofstream(app / "RVX.ini", std::ios::binary) << "[Auto]\r\n" << settings;
    const Outcome run = RunAuto();
    ASSERT_EQ(run.status, 0) << run.errors;
  }

  std::string CaptionsLog() const { return ReadText(app / "RVX-captions.log"); }

  static int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
      ++count;
    return count;
  }

  // No keeper of these tests finds the desktop's session bus; the notice tests start their own.
  NotificationServiceForTests notifications{scratch.path(), environment};
  std::unique_ptr<rvx::testing::CaptionPageServer> server;
  std::string settings;
  std::string browser;  // Chromium with the test's switches
  std::string origin_;  // the local page server's
};

TEST_F(KeeperChromiumTest, APageThatNeverRestartsIsReloadedAndStartsAgain) {
  StartCaptions("");
  // Without a speech service a start ends in "network": reloaded after the grace and the first
  // back-off. A freshly started browser on a busy machine may be slow to fail the request, and
  // its recognizer then hears the null microphone's silence first: "no-speech", reloaded after
  // the grace. Either is the end of a page that does not start again.
  EXPECT_TRUE(Within(30000ms, [&] { return Count(CaptionsLog(), "page: start()") >= 2; }))
      << CaptionsLog();
  const std::string log = CaptionsLog();
  const auto reloadedAfter = [](const std::string& error) {
    return ::testing::ContainsRegex("page: error " + error + "\n[^\n]* page: end\n[^\n]* reload: " +
                                    error + "\n");
  };
  EXPECT_THAT(log, ::testing::AnyOf(reloadedAfter("network"), reloadedAfter("no-speech")));
  EXPECT_GE(server->loads(), 2);
}

TEST_F(KeeperChromiumTest, APageThatRestartsByItselfIsLeftAlone) {
  StartCaptions("recognition.onend = () => setTimeout(() => recognition.start(), 200);");
  EXPECT_TRUE(Within(30000ms, [&] { return Count(CaptionsLog(), "page: end") >= 3; }))
      << CaptionsLog();
  std::this_thread::sleep_for(3000ms);
  EXPECT_THAT(CaptionsLog(), ::testing::Not(HasSubstr("reload")));
  EXPECT_EQ(server->loads(), 1);
}

TEST_F(KeeperChromiumTest, APageThatCallsStopIsLeftAlone) {
  StartCaptions("recognition.onstart = () => recognition.stop();");
  EXPECT_TRUE(Within(30000ms, [&] { return Count(CaptionsLog(), "page: stop()") >= 1; }))
      << CaptionsLog();
  std::this_thread::sleep_for(5000ms);
  EXPECT_THAT(CaptionsLog(), ::testing::Not(HasSubstr("reload")));
  EXPECT_EQ(server->loads(), 1);
}

TEST_F(KeeperChromiumTest, ACrashedRendererIsRecovered) {
  StartCaptions("recognition.onend = () => setTimeout(() => recognition.start(), 200);");
  ASSERT_TRUE(Within(30000ms, [&] { return Count(CaptionsLog(), "page: start()") >= 1; }))
      << CaptionsLog();
  const std::vector<pid_t> keepers = KeepersOf(dataFolder);
  ASSERT_EQ(keepers.size(), 1u);
  int killed = 0;
  for (const auto& [pid, line] : Descendants(keepers[0]))
    if (line.find("--type=renderer") != std::string::npos && kill(pid, SIGKILL) == 0) ++killed;
  ASSERT_GT(killed, 0);
  EXPECT_TRUE(Within(30000ms, [&] { return CaptionsLog().find("reload: crash") != std::string::npos; }))
      << CaptionsLog();
  EXPECT_TRUE(Within(30000ms, [&] { return server->loads() >= 2; }));
  const std::string log = CaptionsLog();
  EXPECT_TRUE(Within(30000ms, [&] {
    return Count(CaptionsLog(), "page: start()") > Count(log, "page: start()");
  })) << CaptionsLog();
}

TEST_F(KeeperChromiumTest, AHungPageHasItsRendererEndedAndComesBack) {
  // The first load's script gets stuck for good as its recognizer starts; a reload cannot
  // reach it.
  StartCaptions("recognition.onend = () => setTimeout(() => recognition.start(), 200);\n"
                "recognition.onstart = () => { if (load === 1) for (;;) {} };");
  ASSERT_TRUE(Within(60000ms, [&] { return server->loads() >= 2; })) << CaptionsLog();
  EXPECT_TRUE(Within(30000ms, [&] {
    return CaptionsLog().find("page back after the reload") != std::string::npos;
  })) << CaptionsLog();
  const std::string log = CaptionsLog();
  EXPECT_THAT(log, ::testing::AllOf(HasSubstr("ending the page's renderer: hang"), HasSubstr("reload: hang")));
  EXPECT_TRUE(Within(30000ms, [&] {
    return Count(CaptionsLog(), "page: start()") > Count(log, "page: start()");
  })) << CaptionsLog();
  EXPECT_THAT(ReadText(app / "RVX-captions.status"), HasSubstr("restarts=1"));
}

// The browser's visible top-level windows whose title starts with `title`, with their place and
// size. The test display has no window manager: the browser's windows are the root's children.
struct ShownWindow {
  std::string title;
  int left, top, width, height;
  bool operator==(const ShownWindow&) const = default;
};
std::vector<ShownWindow> ShownWindows(const std::string& title) {
  std::vector<ShownWindow> shown;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return shown;
  const Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  // A window may close between the listing and the look at it (the stuck window is closed just
  // as its replacement shows): Xlib's own handler would end the test for that "BadWindow".
  const XErrorHandler previousHandler = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
    for (unsigned int i = 0; i < count; ++i) {
      XWindowAttributes attributes;
      if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
        continue;
      Atom type = 0;
      int format = 0;
      unsigned long length = 0, left = 0;
      unsigned char* name = nullptr;
      if (XGetWindowProperty(display, children[i], netWmName, 0, 4096, False, utf8, &type, &format,
                             &length, &left, &name) != Success || !name)
        continue;
      const std::string text(reinterpret_cast<const char*>(name), length);
      XFree(name);
      if (text.starts_with(title))
        shown.push_back({text, attributes.x, attributes.y, attributes.width, attributes.height});
    }
    XFree(children);
  }
  XSync(display, False);
  XSetErrorHandler(previousHandler);
  XCloseDisplay(display);
  return shown;
}

// A page that hangs while the keeper's reload is pending: the browser then refuses to end its
// renderer (a navigation is pending), so the keeper opens the caption page in a new window of the
// same size and place and closes the stuck one. The page's first document reports its
// recognizer's end and then gets stuck for good, a second before the reload the end brings.
TEST_F(KeeperChromiumTest, APageHungWhileTheKeepersReloadIsPendingComesBackInANewWindow) {
  keeperWaits = "grace=1000,first-back-off=100,largest-back-off=400,ping=500,hang=2000,renderer-end=1000";
  // The caption window's place and size (x 90, y 140: the keys' names are swapped).
  settings = "ChromeWidth=700\r\nChromeHeight=320\r\nChromeTop=90\r\nChromeLeft=140\r\n" + settings;
  StartCaptions("recognition.addEventListener('start', () => recognition.addEventListener('end', () => {\n"
                "  if (load === 1) setTimeout(() => { for (;;) {} }, 50);\n"
                "}));");
  ASSERT_TRUE(Within(30000ms, [&] { return CaptionsLog().find("reload: network") != std::string::npos; }))
      << CaptionsLog();
  ASSERT_TRUE(Within(60000ms, [&] {
    return CaptionsLog().find("page back in a new window") != std::string::npos;
  })) << CaptionsLog();
  const std::string log = CaptionsLog();
  EXPECT_THAT(log, ::testing::AllOf(HasSubstr("ending the page's renderer: hang"),
                                    HasSubstr("replacing the caption window: hang")));
  // The new window's page runs, and is watched: its recognizer's reports come.
  EXPECT_TRUE(Within(30000ms, [&] {
    return server->loads() >= 2 && Count(CaptionsLog(), "page: start") > Count(log, "page: start");
  })) << CaptionsLog();
  EXPECT_THAT(CaptionsLog(), ::testing::Not(HasSubstr("not watching")));
  // The page got stuck a moment after its first load; the stuck reload's request is the second
  // load (the browser fetched it, the stuck page never let it in), the new window's the third.
  const auto loads = server->loadTimes();
  ASSERT_GE(loads.size(), 3u);
  std::cout << "[ figure ] a page hung during a reload: its page loads again in a new window "
            << std::chrono::duration_cast<std::chrono::milliseconds>(loads[2] - loads[0]).count()
            << " ms after its first load\n";
  // One caption window, where the stuck one was and as large.
  std::vector<ShownWindow> shown;
  EXPECT_TRUE(Within(10000ms, [&] { return (shown = ShownWindows("pikorukaText")).size() == 1; }));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(std::tie(shown[0].left, shown[0].top, shown[0].width, shown[0].height),
            std::make_tuple(90, 140, 700, 320)) << shown[0].title;
  // The new window counts as a restart (and later reloads of its page as more).
  EXPECT_THAT(ReadText(app / "RVX-captions.status"), ::testing::Not(HasSubstr("restarts=0")));
}

// Another tab of the caption profile is the user's: its recognizer ends for good and nothing
// reloads it.
TEST_F(KeeperChromiumTest, APlainTabOfTheProfileIsNeverReloaded) {
  StartCaptions("recognition.onend = () => setTimeout(() => recognition.start(), 200);");
  ASSERT_TRUE(Within(30000ms, [&] { return Count(CaptionsLog(), "page: start()") >= 1; }))
      << CaptionsLog();
  // A start of the same profile is handed to the running browser, which opens a tab.
  const pid_t opener = fork();
  if (opener == 0) {
    execl(browser.c_str(), browser.c_str(), ("--user-data-dir=" + (app / "Profile").string()).c_str(),
          (origin_ + "/tab.html").c_str(), nullptr);
    _exit(127);
  }
  ASSERT_GT(opener, 0);
  waitpid(opener, nullptr, 0);
  ASSERT_TRUE(Within(30000ms, [&] { return server->tabLoads() >= 1; }));
  // Grace, back-off and more.
  std::this_thread::sleep_for(8000ms);
  EXPECT_EQ(server->tabLoads(), 1);
  EXPECT_THAT(CaptionsLog(), ::testing::Not(HasSubstr("reload")));
  EXPECT_THAT(ReadText(app / "RVX-captions.status"), HasSubstr("restarts=0"));
}

TEST_F(KeeperChromiumTest, ClosingTheCaptionWindowEndsTheKeeperWithinTwoSeconds) {
  StartCaptions("recognition.onend = () => setTimeout(() => recognition.start(), 200);");
  ASSERT_TRUE(Within(30000ms, [&] { return Count(CaptionsLog(), "page: start()") >= 1; }))
      << CaptionsLog();
  auto windows = OpenCaptionWindowSystem();
  std::optional<CaptionWindowSystem::WindowId> window;
  ASSERT_TRUE(Within(10000ms, [&] { return (window = windows->FindBrowserWindow({"pikorukaText"})).has_value(); }));
  ASSERT_EQ(KeepersOf(dataFolder).size(), 1u);
  windows->RequestClose(*window);
  const auto closed = std::chrono::steady_clock::now();
  EXPECT_TRUE(Within(10000ms, [&] { return KeepersOf(dataFolder).empty(); }));
  const auto took = std::chrono::steady_clock::now() - closed;
  EXPECT_LT(took, 2000ms) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count();
  EXPECT_THAT(ReadText(app / "RVX-captions.status"), HasSubstr("state=ended"));
}

TEST_F(KeeperChromiumTest, AutoTwiceLeavesOneKeeperAndOneCaptionWindow) {
  StartCaptions("recognition.onend = () => setTimeout(() => recognition.start(), 200);");
  ASSERT_TRUE(Within(30000ms, [&] { return Count(CaptionsLog(), "page: start()") >= 1; }))
      << CaptionsLog();
  const std::vector<pid_t> first = KeepersOf(dataFolder);
  ASSERT_EQ(first.size(), 1u);
  // The window manager learns the page's title a moment after the page runs; until then no
  // start could find the caption window to close it.
  auto windows = OpenCaptionWindowSystem();
  ASSERT_TRUE(Within(10000ms, [&] { return windows->FindBrowserWindow({"pikorukaText"}).has_value(); }));
  StartCaptions("recognition.onend = () => setTimeout(() => recognition.start(), 200);");
  EXPECT_TRUE(Within(10000ms, [&] { return server->loads() >= 2; }));
  const std::vector<pid_t> second = KeepersOf(dataFolder);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_NE(second[0], first[0]) << CaptionsLog();
  // Exactly one caption window: once it is asked to close, none is left.
  std::optional<CaptionWindowSystem::WindowId> window;
  ASSERT_TRUE(Within(10000ms, [&] { return (window = windows->FindBrowserWindow({"pikorukaText"})).has_value(); }));
  windows->RequestClose(*window);
  EXPECT_TRUE(Within(10000ms, [&] { return KeepersOf(dataFolder).empty(); }));
  EXPECT_FALSE(windows->FindBrowserWindow({"pikorukaText"}));
}



// A page whose microphone the profile blocks: Chromium fails each start with "not-allowed" at
// once, and no reload mends that. Once the page has had the grace (3 seconds) to mend it by itself,
// the streamer gets one "stopped" notice, however often the page tries again, and the page is
// never reloaded.
TEST_F(KeeperChromiumTest, ABlockedMicrophoneGivesOneStoppedNoticeAfterTheGrace) {
  ASSERT_NO_FATAL_FAILURE(notifications.StartBus());
  ASSERT_NO_FATAL_FAILURE(notifications.StartService());
  SetMicrophonePermission(Microphone::Blocked);
  // Three tries more, a second apart: the last ones come after the notice.
  StartCaptions("let tries = 0;\n"
                "recognition.onend = () => {\n"
                "  if (++tries < 4) setTimeout(() => recognition.start(), 1000);\n"
                "};");
  ASSERT_TRUE(Within(60000ms, [&] {
    return CaptionsLog().find("page: error not-allowed") != std::string::npos;
  })) << CaptionsLog();
  EXPECT_TRUE(Within(15000ms, [&] { return CaptionsLog().find("notice: ") != std::string::npos; }))
      << CaptionsLog();
  ASSERT_TRUE(Within(30000ms, [&] {
    return Count(CaptionsLog(), "page: end") >= 4 && !notifications.Received().empty();
  })) << CaptionsLog();
  const std::string log = CaptionsLog();
  EXPECT_EQ(Count(log, "page: error not-allowed"), 4) << log;
  EXPECT_EQ(Count(log, "notice: "), 1) << log;
  EXPECT_THAT(log, HasSubstr("notice: Captions stopped (microphone-refused): The browser may not "
                             "use the microphone: allow the microphone in the caption window."));
  EXPECT_THAT(log, ::testing::Not(HasSubstr("reload: ")));
  EXPECT_EQ(server->loads(), 1);
  EXPECT_THAT(ReadText(app / "RVX-captions.status"),
              HasSubstr("notice=stopped\nnotice-cause=microphone-refused\n"
                        "notice-title=Captions stopped\n"));
  EXPECT_THAT(notifications.Received(),
              ::testing::ElementsAre(::testing::EndsWith(
                  "|CRITICAL|RVX|Captions stopped|The browser may not use the microphone: allow "
                  "the microphone in the caption window.")));
}

// Chromium has no speech service: every start ends in "network", an error a reload may mend.
// The keeper reloads after the grace and a back-off that doubles up to the largest; when the
// reload after the largest brings no result either, it tells the streamer, once, however long
// the reloads go on. The test's keeper waits shorten the grace to 300 ms and the back-offs to 100, 200
// and 400 ms, so the back-off runs out in seconds.
TEST_F(KeeperChromiumTest, NetworkErrorsPastTheLargestBackOffGiveTheNoSpeechServiceNotice) {
  keeperWaits = "grace=300,first-back-off=100,largest-back-off=400";
  ASSERT_NO_FATAL_FAILURE(notifications.StartBus());
  ASSERT_NO_FATAL_FAILURE(notifications.StartService());
  StartCaptions("");
  ASSERT_TRUE(Within(90000ms, [&] { return CaptionsLog().find("notice: ") != std::string::npos; }))
      << CaptionsLog();
  // Three reloads past the notice show that it is not told again.
  ASSERT_TRUE(Within(60000ms, [&] {
    return Count(CaptionsLog(), "reload: network") >= 6 && !notifications.Received().empty();
  })) << CaptionsLog();
  const std::string log = CaptionsLog();
  // The third reload came after the largest back-off; the "network" of the page it brought
  // decided the stop.
  const std::string beforeNotice = log.substr(0, log.find("notice: "));
  EXPECT_EQ(Count(beforeNotice, "reload: network"), 3) << log;
  EXPECT_THAT(beforeNotice.substr(beforeNotice.rfind("reload: network")),
              HasSubstr("page: error network"));
  EXPECT_EQ(Count(log, "notice: "), 1) << log;
  EXPECT_THAT(log, HasSubstr("notice: Captions stopped (no-speech-service): Speech recognition "
                             "keeps failing"));
  EXPECT_THAT(ReadText(app / "RVX-captions.status"),
              HasSubstr("notice=stopped\nnotice-cause=no-speech-service\n"
                        "notice-title=Captions stopped\n"));
  EXPECT_THAT(notifications.Received(),
              ::testing::ElementsAre(::testing::EndsWith(
                  "|CRITICAL|RVX|Captions stopped|Speech recognition keeps failing, as without a "
                  "speech service or a network: use Google Chrome (Chromium cannot replace it for "
                  "speech) and check the network.")));
}

// The shortest time from each of `from` to the first of `to` after it, in ms, and the median.
static std::string TimesToNext(const std::vector<std::chrono::steady_clock::time_point>& from,
                               const std::vector<std::chrono::steady_clock::time_point>& to) {
  std::vector<long> took;
  for (const auto& at : from)
    for (const auto& next : to)
      if (next > at) {
        took.push_back(static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(next - at).count()));
        break;
      }
  std::string text;
  for (long ms : took) text += std::to_string(ms) + " ";
  return text;
}

// A caption page that goes to another origin (its own redirect to a sign-in page, a click) whose
// page has a recognizer: nothing the keeper does runs there (its recognizer's start is not heard,
// its end reloads nothing), the window is brought back to the caption page after the back-off
// (200, 400, 800 ms here), and the streamer is told once it has left three times.
TEST_F(KeeperChromiumTest, AWindowThatGoesToAnotherOriginIsBroughtBackAndToldWhenItKeepsLeaving) {
  keeperWaits = "grace=300,first-back-off=200,largest-back-off=800";
  rvx::testing::CaptionPageServer elsewhere;
  const std::string otherOrigin = "http://127.0.0.1:" + std::to_string(elsewhere.port());
  SetMicrophonePermission(Microphone::Allowed, otherOrigin);
  StartCaptions("recognition.onstart = () => { location.href = '" + otherOrigin +
                "/away.html'; };");
  ASSERT_TRUE(Within(60000ms, [&] {
    return CaptionsLog().find("notice: Captions stopped (page-left)") != std::string::npos &&
           server->loads() >= 4;
  })) << CaptionsLog();
  const std::string log = CaptionsLog();
  // Each start heard is a caption page's; the page elsewhere is loaded only when the caption page
  // goes there, never reloaded.
  EXPECT_LE(Count(log, "page: start()"), server->loads()) << log;
  EXPECT_LE(elsewhere.awayLoads(), server->loads());
  EXPECT_GE(Count(log, "page: left for " + otherOrigin + "/away.html"), 3) << log;
  EXPECT_EQ(Count(log, "notice: "), 1) << log;
  EXPECT_THAT(
      log,
      HasSubstr(
          "notice: Captions stopped (page-left): The caption window keeps going to another page"));
  EXPECT_THAT(log, HasSubstr("reload: left-caption-page"));
  EXPECT_THAT(ReadText(app / "RVX-captions.status"), HasSubstr("notice-cause=page-left\n"));
  std::cout << "brought back after (ms; waits 200, 400, 800): "
            << TimesToNext(elsewhere.awayLoadTimes(), server->loadTimes()) << "\n";
}

// Whatever the browser shows in place of the caption page is told as the page that does not load,
// with the reason, and the page is loaded again with the back-off: here a name under the reserved
// ".invalid" domain, a port nothing listens on, and the server's own "not found" page.
struct NotLoadedCase {
  const char* name;
  const char* reason;
};

void PrintTo(const NotLoadedCase& c, std::ostream* out) { *out << c.name; }

class KeeperChromiumNotLoaded : public KeeperChromiumTest,
                                public ::testing::WithParamInterface<NotLoadedCase> {};

TEST_P(KeeperChromiumNotLoaded, IsToldWithItsReasonAndLoadedAgain) {
  keeperWaits = "grace=300,first-back-off=200,largest-back-off=800";
  const std::string reason = GetParam().reason;
  // Bound and never listening: each connection to it is refused, and no one else takes the port.
  const int refusing = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(bind(refusing, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(getsockname(refusing, reinterpret_cast<sockaddr*>(&address), &length), 0);
  struct Closed {
    int socket;
    ~Closed() { close(socket); }
  } closed{refusing};
  if (reason == "ERR_NAME_NOT_RESOLVED")
    settings.replace(settings.find("TextHost=captions.test"), 22, "TextHost=captions.invalid");
  else if (reason == "ERR_CONNECTION_REFUSED")
    WriteBrowser("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)));
  else
    server->SetStatus(404);
  const auto started = std::chrono::steady_clock::now();
  // Once the caption page loads, it gives a result (which the speech service cannot give here).
  StartCaptions("recognition.onend = () => setTimeout(() => recognition.start(), 200);\n"
                "setTimeout(() => recognition.dispatchEvent(new Event('result')), 300);");
  ASSERT_TRUE(Within(30000ms, [&] {
    return CaptionsLog().find("notice: Captions stopped (page-not-loaded)") != std::string::npos;
  })) << CaptionsLog();
  std::cout << "told after "
            << std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now() - started)
                   .count()
            << " ms from the start\n";
  // Loaded again, each try's reason told.
  ASSERT_TRUE(Within(30000ms, [&] { return Count(CaptionsLog(), "reload: " + reason) >= 2; }))
      << CaptionsLog();
  const std::string log = CaptionsLog();
  EXPECT_THAT(log, HasSubstr("page: load failed " + reason));
  EXPECT_EQ(Count(log, "notice: "), 1) << log;
  EXPECT_THAT(log, ::testing::Not(HasSubstr("page: start()")));
  const std::string status = ReadText(app / "RVX-captions.status");
  EXPECT_THAT(status, HasSubstr("state=stopped\n"));
  EXPECT_THAT(status, HasSubstr("notice-cause=page-not-loaded\n"));
  if (reason != "HTTP 404") return;
  // The server answers again: the next try brings the caption page, watched as ever, and its
  // result tells the captions running again.
  server->SetStatus(200);
  EXPECT_TRUE(Within(30000ms, [&] { return Count(CaptionsLog(), "page: start()") >= 1; }))
      << CaptionsLog();
  EXPECT_TRUE(Within(10000ms, [&] {
    return ReadText(app / "RVX-captions.status").find("state=running\n") != std::string::npos;
  })) << ReadText(app / "RVX-captions.status");
}

// The observer in the real page reports a result event's text as a recognizer gives it
// (results from resultIndex on, each result's first alternative and isFinal), here from a
// recognizer the page drives itself, since the speech service is not reachable: the keeper's
// session, in this process, hands the text to its sink as the page said it.
TEST_F(KeeperChromiumTest, TheRealPagesObserverReportsTheRecognisedText) {
  // Once the observer is in the page (its hook is there), a new recognizer is started through the
  // hooked start() and given scripted results, in the shape of a recognizer's. The page is served
  // without a charset: its Japanese is written as escapes.
  server->SetPage(rvx::testing::ScriptedRecognizerScript() + R"JS(
onceObserved(() => {
  const recognizer = new webkitSpeechRecognition();
  recognizer.start();
  const say = sayTo(recognizer);
  say(0, 'hello', false);
  say(0, 'hello world', true);
  say(1, '\u3053\u3093\u306b\u3061\u306f', false);
  say(1, '\u3053\u3093\u306b\u3061\u306f "RVX" <b>\n', true);
});
)JS");
  std::mutex mutex;
  std::vector<std::string> text;
  RecognisedTextSink sink;
  sink.text = [&](const std::string&, const transcript::TextReport& report, KeeperClock::time_point) {
    std::string line;
    for (const transcript::ReportedResult& result : report.results)
      line += std::to_string(result.index) + (result.isFinal ? "=" : "~") + result.transcript + ";";
    std::lock_guard lock(mutex);
    text.push_back(line);
  };
  const std::string profile = (app / "Profile").string();
  std::unique_ptr<PipedProgram> chromium = StartPipedProgram(
      browser, {"--remote-debugging-pipe", "--user-data-dir=" + profile, "--app=https://captions.test/text.html"}, "");
  // No reload gets in the way: the page's own recognizer ends at once without a speech service.
  KeeperTimings timings;
  timings.restartGrace = std::chrono::minutes(5);
  std::thread session([&] {
    RunKeeperSession(*chromium, timings, origin_ + "/text.html", [](const WatchNote&) {}, [] { return true; },
                     {}, {}, sink);
  });
  const std::vector<std::string> expected = {"0~hello;", "0=hello world;", "1~こんにちは;",
                                             "1=こんにちは \"RVX\" <b>\n;"};
  const bool came = Within(30000ms, [&] {
    std::lock_guard lock(mutex);
    return text.size() >= expected.size();
  });
  rvx::testing::EndProfileProcesses(profile);
  session.join();
  ASSERT_TRUE(came) << ReadText(scratch.path() / "chromium.log");
  EXPECT_EQ(text, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, KeeperChromiumNotLoaded,
    ::testing::Values(NotLoadedCase{"NameThatDoesNotResolve", "ERR_NAME_NOT_RESOLVED"},
                      NotLoadedCase{"RefusedConnection", "ERR_CONNECTION_REFUSED"},
                      NotLoadedCase{"HttpNotFound", "HTTP 404"}),
    [](const ::testing::TestParamInfo<NotLoadedCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
}  // namespace rvx
