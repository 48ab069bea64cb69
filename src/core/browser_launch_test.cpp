/*
 * Tests the closing of earlier caption windows, the composing of the browser's arguments and the
 * start itself without a real window system or process. The closing tests run against a fake whose
 * clock advances in Pause, so waits of seconds take no real time and elapsed times can be compared
 * exactly. The Windows quoting is checked by splitting the text again with a small parser and
 * comparing the arguments. The start is checked through a starter that records what it is given.
 */
#include "core/browser_launch.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace rvx {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Windows that close after a number of close requests or at a time, a profile lock released at a
// time, and a clock that moves only when the code under test pauses.
class FakeWindowSystem : public CaptionWindowSystem {
 public:
  // A window closes in one of two ways: with closesAt at zero, by the number of requests; with
  // closesAt above zero, by the time since the first request, and the count is then ignored.
  struct Window {
    std::string title;
    int requestsToClose = 1;  // 0: ignores close requests
    std::chrono::milliseconds closesAt = 0ms;  // when closing takes time after the first request
    int requests = 0;
    std::optional<std::chrono::milliseconds> firstRequestAt;
    bool open = true;
  };

  // Ids rise from 1 in the order of adding, and the map is walked in that order, so of two open
  // windows with the same title the one added first is found first.
  WindowId Add(std::string title, int requestsToClose = 1,
               std::chrono::milliseconds closesAt = 0ms) {
    Window& window = windows_[nextId_];
    window.title = std::move(title);
    window.requestsToClose = requestsToClose;
    window.closesAt = closesAt;
    return nextId_++;
  }
  // Closed windows stay in the map, so a test can still read their request count afterwards; an
  // unknown id throws.
  const Window& Get(WindowId id) const { return windows_.at(id); }

  std::optional<WindowId> FindBrowserWindow(const std::vector<std::string>& titles) override {
    ++searches;
    searchedTitles = titles;
    // Slow windows are closed here, at the next search, and not when the clock moves. Until a
    // search runs, such a window still counts as open.
    for (auto& [id, window] : windows_)
      if (window.open && window.firstRequestAt && window.closesAt > 0ms &&
          elapsed_ >= *window.firstRequestAt + window.closesAt)
        window.open = false;
    // Titles form the outer loop, so an earlier title wins over a window that was added earlier,
    // as the interface demands.
    for (const std::string& title : titles)
      for (const auto& [id, window] : windows_)
        if (window.open && window.title == title) return id;
    return std::nullopt;
  }
  void RequestClose(WindowId id) override {
    Window& window = windows_.at(id);
    // Repeated requests must not restart the closing time: the code under test asks again after
    // each pause, and a slow window would otherwise never close.
    if (!window.firstRequestAt) window.firstRequestAt = elapsed_;
    ++window.requests;
    if (window.closesAt == 0ms && window.requestsToClose > 0 &&
        window.requests >= window.requestsToClose)
      window.open = false;
  }
  bool ProfileInUse(const std::string& profileFolder) override {
    checkedProfile = profileFolder;
    ++profileChecks;
    // The lock depends on time alone, not on the windows, so a test can keep the profile held
    // after the last window has gone. With the default of 0ms it is free from the start.
    return elapsed_ < profileReleasedAt;
  }
  bool SeesBrowserWindows() override { return seesWindows; }
  bool AskProfileHolderToQuit(const std::string& profileFolder) override {
    askedToQuit.push_back(profileFolder);
    // Answers true while the profile is held, which stands for a running browser. Asking does not
    // bring the release forward.
    return elapsed_ < profileReleasedAt;
  }
  Clock::time_point Now() override { return Clock::time_point{} + elapsed_; }
  void Pause(std::chrono::milliseconds duration) override {
    // The clock moves nowhere else, so a pause of zero would bring the waiting loop no nearer to
    // its bound. The upper limit keeps the polling as fine as kCaptionPollPause promises.
    ASSERT_GT(duration, 0ms);
    ASSERT_LE(duration, kCaptionPollPause);
    elapsed_ += duration;
    ++pauses;
  }

  std::chrono::milliseconds elapsed() const { return elapsed_; }

  std::chrono::milliseconds profileReleasedAt = 0ms;
  bool seesWindows = true;
  std::vector<std::string> askedToQuit;
  // The counters let a test prove that a step was left out, not just that the result is right.
  int searches = 0, pauses = 0, profileChecks = 0;
  std::vector<std::string> searchedTitles;
  std::string checkedProfile;

 private:
  std::map<WindowId, Window> windows_;
  WindowId nextId_ = 1;
  std::chrono::milliseconds elapsed_ = 0ms;
};

TEST(CaptionTitlesTest, VariantsSearchTheirTitlesInOrder) {
  EXPECT_EQ(CaptionTitles(LaunchVariant::Unattended), std::vector<std::string>{"pikorukaText"});
  EXPECT_EQ(CaptionTitles(LaunchVariant::Window),
            (std::vector<std::string>{"pikorukaText", "pikorukaText - Google Chrome",
                                      "pikorukaText - Chromium"}));
}

TEST(CloseCaptionWindowsTest, NoCaptionWindowReturnsAfterOneSearchWithoutTouchingTheProfile) {
  FakeWindowSystem system;
  system.profileReleasedAt = 1h;  // a browser without caption window keeps its profile
  // This title is on the Window variant's list but not on the Unattended one, so the search finds
  // nothing and the profile is never looked at. Waiting for the lock here would use up the whole
  // bound.
  const auto other = system.Add("pikorukaText - Google Chrome");
  CloseCaptionWindows(system, LaunchVariant::Unattended, "/opt/rvx/");
  EXPECT_EQ(system.searches, 1);
  EXPECT_EQ(system.pauses, 0);
  EXPECT_EQ(system.profileChecks, 0);
  EXPECT_EQ(system.Get(other).requests, 0);
}

TEST(CloseCaptionWindowsTest, VariantClosesOnlyItsTitles) {
  // For Window the run takes six requests: one for plain, three for plain2 and one each for the
  // two browser titles. Unattended stops after the first four.
  for (const LaunchVariant variant : {LaunchVariant::Window, LaunchVariant::Unattended}) {
    SCOPED_TRACE(variant == LaunchVariant::Window ? "Window" : "Unattended");
    FakeWindowSystem system;
    const auto plain = system.Add("pikorukaText");
    // Needs three requests, so it closes only if the same window is found and asked again after
    // each pause.
    const auto plain2 = system.Add("pikorukaText", 3);
    const auto chrome = system.Add("pikorukaText - Google Chrome");
    const auto chromium = system.Add("pikorukaText - Chromium");
    const auto other = system.Add("pikorukaText - Mozilla");
    CloseCaptionWindows(system, variant, "/opt/rvx/");
    EXPECT_EQ(system.searchedTitles, CaptionTitles(variant));
    EXPECT_FALSE(system.Get(plain).open);
    EXPECT_FALSE(system.Get(plain2).open);
    EXPECT_EQ(system.Get(plain2).requests, 3);
    // These two must stay open exactly when the variant does not list their titles.
    EXPECT_EQ(system.Get(chrome).open, variant == LaunchVariant::Unattended);
    EXPECT_EQ(system.Get(chromium).open, variant == LaunchVariant::Unattended);
    EXPECT_TRUE(system.Get(other).open);
    EXPECT_EQ(system.Get(other).requests, 0);
  }
}

TEST(CloseCaptionWindowsTest, ReturnsSoonAfterASlowWindowCloses) {
  FakeWindowSystem system;
  // Asked at 0ms and then searched for every 10ms, the window is gone at the search at 1000ms, so
  // the wait ends there and not at the five-second bound.
  system.Add("pikorukaText", 1, 1000ms);
  CloseCaptionWindows(system, LaunchVariant::Window, "/opt/rvx/");
  EXPECT_GE(system.elapsed(), 1000ms);
  EXPECT_LE(system.elapsed(), 1000ms + kCaptionPollPause);
}

TEST(CloseCaptionWindowsTest, WaitsForTheBrowserToReleaseTheProfile) {
  FakeWindowSystem system;
  system.Add("pikorukaText", 1, 200ms);
  // The window is gone at 200ms but the lock is held until 700ms, so the remaining 500ms are spent
  // polling the profile. Returning once the window has closed would fail the lower limit.
  system.profileReleasedAt = 700ms;
  CloseCaptionWindows(system, LaunchVariant::Unattended, "/home/user/rvx/");
  EXPECT_EQ(system.checkedProfile, "/home/user/rvx/Profile");
  EXPECT_GE(system.elapsed(), 700ms);
  EXPECT_LE(system.elapsed(), 700ms + kCaptionPollPause);
}

TEST(CloseCaptionWindowsTest, GivesUpAtTheBoundWithPausesBetweenSearches) {
  struct Case {
    const char* name;
    int requestsToClose;
    std::chrono::milliseconds profileReleasedAt;
  };
  // The first case runs out of time in the window loop, the second in the profile loop: its window
  // is gone after one pause of 10ms, and the other 290ms go to the lock. Both loops share one
  // deadline, so the total is 300ms either way.
  for (const Case& c : {Case{"window ignores close", 0, 0ms},
                        Case{"profile never released", 1, 24h}}) {
    SCOPED_TRACE(c.name);
    FakeWindowSystem system;
    system.Add("pikorukaText", c.requestsToClose);
    system.profileReleasedAt = c.profileReleasedAt;
    CloseCaptionWindows(system, LaunchVariant::Window, "/opt/rvx/", 300ms);
    EXPECT_EQ(system.elapsed(), 300ms);
    // 300ms / 10ms gives at least 30 pauses, so the wait cannot be one long sleep.
    EXPECT_GE(system.pauses, 300ms / kCaptionPollPause);
  }
}

TEST(CloseCaptionWindowsTest, WithoutVisibleWindowsAsksTheProfileHolderOnceAndWaitsForTheLock) {
  // With releasedAt at 0ms the request finds no browser and the call returns without a pause. At
  // 24h the wait ends at the default bound, as no bound is passed.
  const struct {
    const char* name;
    std::chrono::milliseconds releasedAt;
    std::chrono::milliseconds waited;
  } cases[] = {
      {"no browser on the profile", 0ms, 0ms},
      {"browser quits", 700ms, 700ms},
      {"browser stays", 24h, kCaptionCloseBound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeWindowSystem system;
    system.seesWindows = false;
    system.profileReleasedAt = c.releasedAt;
    CloseCaptionWindows(system, LaunchVariant::Window, "/home/user/rvx/");
    // Comparing the whole list also proves that the browser was asked once, however long the wait
    // lasted.
    EXPECT_EQ(system.askedToQuit, std::vector<std::string>{"/home/user/rvx/Profile"});
    EXPECT_EQ(system.searches, 0);
    EXPECT_GE(system.elapsed(), c.waited);
    EXPECT_LE(system.elapsed(), c.waited + kCaptionPollPause);
  }
}

TEST(CloseCaptionWindowsTest, WithVisibleWindowsLeavesTheProfileHolderAlone) {
  FakeWindowSystem system;
  system.Add("pikorukaText");
  // The profile is still held when the window closes, so this is the moment at which a wrong
  // request to quit would show up.
  system.profileReleasedAt = 100ms;
  CloseCaptionWindows(system, LaunchVariant::Unattended, "/opt/rvx/");
  EXPECT_TRUE(system.askedToQuit.empty());
  EXPECT_GE(system.elapsed(), 100ms);
}

// Splits a Windows parameter text as CommandLineToArgvW does for the arguments after the program.
std::vector<std::string> SplitLikeCommandLineToArgvW(std::string_view text) {
  // Blanks and tabs outside quotes separate arguments, and a pair of quotes with nothing between
  // them still yields an empty argument.
  std::vector<std::string> args;
  size_t i = 0;
  while (true) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    // Tested after the blanks are skipped, so trailing blanks add no empty argument.
    if (i == text.size()) return args;
    std::string arg;
    bool quoted = false;
    while (i < text.size() && (quoted || (text[i] != ' ' && text[i] != '\t'))) {
      if (text[i] == '\\') {
        size_t count = 0;
        while (i < text.size() && text[i] == '\\') ++count, ++i;
        if (i < text.size() && text[i] == '"') {
          // Before a double quote, each pair of backslashes stands for one, and an odd one left
          // over makes the quote literal. Three backslashes and a quote read back as one backslash
          // and a quote; with two, the quote would open or close quoting instead.
          arg.append(count / 2, '\\');
          if (count % 2 == 1) arg += '"', ++i;
        } else {
          // Backslashes not followed by a double quote stand for themselves, so ordinary Windows
          // paths come through unchanged.
          arg.append(count, '\\');
        }
      } else if (text[i] == '"') {
        // The quote itself is dropped; it just switches whether blanks end the argument, which may
        // therefore be quoted in part.
        quoted = !quoted;
        ++i;
      } else {
        arg += text[i++];
      }
    }
    args.push_back(arg);
  }
}

// Adds no quotes, so a blank inside a part looks like a border between two parts. The size check
// next to its use covers that.
std::string Joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : " ") + part;
  return text;
}

TEST(BuildChromeArgsTest, SwitchesOfEachVariant) {
  const auto window = BuildChromeArgs(LaunchVariant::Window, "C:\\Tools\\", "800", "500", "100", "100");
  EXPECT_EQ(Joined(window),
            "--disable-features=CalculateNativeWinOcclusion --disable-extensions --disable-gpu "
            "--content-shell-hide-toolbar --content-shell --user-data-dir=C:\\Tools\\Profile "
            "--window-size=800,500 --window-position=100,100");
  // One occlusion switch, four fixed ones, then profile, size and position; the Unattended variant
  // lacks the first and has seven.
  EXPECT_EQ(window.size(), 8u);

  const auto unattended =
      BuildChromeArgs(LaunchVariant::Unattended, "/opt/rvx/", "640", "", "-100", "50");
  EXPECT_EQ(unattended,
            (std::vector<std::string>{"--disable-extensions", "--disable-gpu",
                                      "--content-shell-hide-toolbar", "--content-shell",
                                      "--user-data-dir=/opt/rvx/Profile", "--window-size=640,",
                                      "--window-position=-100,50"}));
  // Index 4 is the profile switch because four fixed switches come before it in the Unattended
  // variant.
  EXPECT_EQ(BuildChromeArgs(LaunchVariant::Unattended, "D:\\", "", "", "", "")[4],
            "--user-data-dir=D:\\Profile");

  const auto onXWayland = BuildChromeArgs(LaunchVariant::Unattended, "/opt/rvx/", "640", "480",
                                          "0", "0", {"--ozone-platform=x11"});
  EXPECT_EQ(onXWayland.size(), unattended.size() + 1);
  EXPECT_EQ(onXWayland.back(), "--ozone-platform=x11");

  // The keeper's pipe comes after every other switch, so a URL that reads as a switch still
  // ends the arguments behind "--".
  const auto kept = BuildChromeArgs(LaunchVariant::Unattended, "/opt/rvx/", "640", "480", "0", "0",
                                    {"--ozone-platform=x11"}, KeeperPipe::With);
  EXPECT_EQ(kept.size(), onXWayland.size() + 1);
  EXPECT_EQ(kept.back(), "--remote-debugging-pipe");
  // The URL begins with '-', so it moves behind "--" and even the pipe's switch stays in front of
  // it.
  EXPECT_EQ(ChromeArguments("-odd", false, kept).back(), "-odd");
}

std::string WindowsText(std::string_view url, bool appMode, const std::vector<std::string>& switches) {
  return WindowsParameterText(ChromeArguments(url, appMode, switches, PathStyle::Windows));
}

TEST(WindowsParameterTextTest, OrdinaryValuesGiveTheDocumentedText) {
  const auto switches = BuildChromeArgs(LaunchVariant::Window, "C:\\Tools\\", "800", "500", "100", "100");
  const std::string expectedSwitches =
      "--disable-features=CalculateNativeWinOcclusion --disable-extensions --disable-gpu "
      "--content-shell-hide-toolbar --content-shell --user-data-dir=C:\\Tools\\Profile "
      "--window-size=800,500 --window-position=100,100";
  const std::string url = "https://captions.example/main.html?st_color1=%23FFFFFF&short_pause=750";
  // The URL holds no blank, yet it is quoted, since the first argument always is; the switches
  // need no quotes and stay bare.
  EXPECT_EQ(WindowsText(url, false, switches), "\"" + url + "\" " + expectedSwitches);
  EXPECT_EQ(WindowsText(url, true, switches), "\"--app=" + url + "\" " + expectedSwitches);
  // An empty URL does not read as a switch, so it keeps its place as an empty quoted argument and
  // the switches do not move up into it.
  EXPECT_EQ(WindowsText("", false, switches), "\"\" " + expectedSwitches);
  EXPECT_EQ(WindowsText("", true, switches), "\"--app=\" " + expectedSwitches);
}

TEST(WindowsParameterTextTest, AwkwardValuesReadBackAsTheSameArguments) {
  struct Case {
    const char* url;
    bool appMode;
    const char* folder;
    const char* width;
    std::vector<std::string> expectedArgs;  // empty: the URL argument, then the switches
  };
  // The rows put blanks, tabs, quotes and backslashes into the URL, the folder and the width. In
  // the third, the URL's backslash and quote are written as three backslashes and a quote; in the
  // fourth, the backslash at the URL's end is doubled so that it does not escape the closing
  // quote.
  const Case cases[] = {
      {"https://a.example/?q=1", false, "C:\\My Tools\\", "800", {}},
      {"https://a.example/?q=\"x y\"", true, "C:\\Tools\\", "800", {}},
      {"https://a.example/\\\"", false, "C:\\Tools\\", "8\"00 --x", {}},
      {"https://a.example/\\", false, "C:\\a\tb\\", "8\\\\\"0", {}},
      {"--remote-debugging-port=1", false, "C:\\Tools\\", "800", {"--", "--remote-debugging-port=1"}},
      {"/restore-last-session", false, "C:\\Tools\\", "800", {"--", "/restore-last-session"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    const auto switches = BuildChromeArgs(LaunchVariant::Window, c.folder, c.width, "500", "1", "2");
    std::vector<std::string> expected;
    // Ordinary URLs are expected in front of the switches. The rows with expectedArgs have URLs
    // that read as switches, so nothing goes in front and "--" and the URL end the list.
    if (c.expectedArgs.empty())
      expected.push_back((c.appMode ? "--app=" : "") + std::string(c.url));
    expected.insert(expected.end(), switches.begin(), switches.end());
    expected.insert(expected.end(), c.expectedArgs.begin(), c.expectedArgs.end());
    EXPECT_EQ(SplitLikeCommandLineToArgvW(WindowsText(c.url, c.appMode, switches)), expected);
  }
  // The quotes enclose the whole switch, not just the folder after the equals sign.
  EXPECT_EQ(WindowsText("u", false, {"--user-data-dir=C:\\My Tools\\Profile"}),
            "\"u\" \"--user-data-dir=C:\\My Tools\\Profile\"");
}

TEST(ChromeArgumentsTest, UrlFirstUnlessItReadsAsASwitch) {
  const std::vector<std::string> switches{"--disable-gpu", "--window-size=1,2"};
  EXPECT_EQ(ChromeArguments("https://a.example/?x=\"a b\"", false, switches),
            (std::vector<std::string>{"https://a.example/?x=\"a b\"", "--disable-gpu", "--window-size=1,2"}));
  // In app mode the prefix already keeps the URL from reading as a switch, so it stays first and
  // needs no "--".
  EXPECT_EQ(ChromeArguments("--evil", true, switches),
            (std::vector<std::string>{"--app=--evil", "--disable-gpu", "--window-size=1,2"}));
  EXPECT_EQ(ChromeArguments("", false, switches),
            (std::vector<std::string>{"", "--disable-gpu", "--window-size=1,2"}));
  for (const char* url : {"--evil", "-e"})
    EXPECT_EQ(ChromeArguments(url, false, switches),
              (std::vector<std::string>{"--disable-gpu", "--window-size=1,2", "--", url}));
  // A leading slash is an ordinary path on Posix but marks a switch on Windows, so the same URL
  // changes its place with the style.
  EXPECT_EQ(ChromeArguments("/tmp/page.html", false, {})[0], "/tmp/page.html");
  EXPECT_EQ(ChromeArguments("/tmp/page.html", false, {}, PathStyle::Windows),
            (std::vector<std::string>{"--", "/tmp/page.html"}));
}

TEST(ChromeFolderTest, FolderOfThePath) {
  struct Case {
    PathStyle style;
    const char* path;
    const char* folder;
  };
  const Case cases[] = {
      {PathStyle::Windows, "C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe",
       "C:\\Program Files\\Google\\Chrome\\Application"},
      {PathStyle::Windows, "C:\\chrome.exe", "C:\\"},
      {PathStyle::Windows, "C:chrome.exe", "C:"},
      {PathStyle::Windows, "C:\\\\chrome.exe", "C:\\\\"},
      {PathStyle::Windows, "\\\\server\\share\\chrome.exe", "\\\\server\\share"},
      {PathStyle::Windows, "\\chrome.exe", "\\"},
      {PathStyle::Windows, "chrome.exe", ""},
      {PathStyle::Windows, "", ""},
      {PathStyle::Posix, "/usr/bin/chromium", "/usr/bin"},
      {PathStyle::Posix, "/chromium", "/"},
      {PathStyle::Posix, "bin/chromium", "bin"},
      {PathStyle::Posix, "/opt/a:b/chrome", "/opt/a:b"},
      {PathStyle::Posix, "C:\\chrome.exe", ""},
      {PathStyle::Posix, "chromium", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChromeFolder(c.path, c.style), c.folder) << c.path;
}

// Keeps the last start for inspection in place of running anything, and can be told to fail or to
// use either path style.
class RecordingStarter : public ProgramStarter {
 public:
  void Start(const std::string& program, const std::vector<std::string>& arguments,
             const std::string& workingFolder) override {
    // Throws before anything is stored, so a failed start leaves the previous record as it was.
    if (fail) throw std::runtime_error("Cannot start " + program);
    this->program = program;
    this->arguments = arguments;
    this->workingFolder = workingFolder;
  }
  PathStyle pathStyle() const override { return style; }

  PathStyle style = PathStyle::Posix;
  bool fail = false;
  std::string program, workingFolder;
  std::vector<std::string> arguments;
};

TEST(StartChromeTest, StartsThePathWithArgumentsInItsFolder) {
  RecordingStarter starter;
  StartChrome(starter, "/usr/bin/chromium", "https://a.example/", true, {"--disable-gpu"});
  EXPECT_EQ(starter.program, "/usr/bin/chromium");
  EXPECT_EQ(starter.arguments, (std::vector<std::string>{"--app=https://a.example/", "--disable-gpu"}));
  EXPECT_EQ(starter.workingFolder, "/usr/bin");

  // The style comes from the starter, not from the build, so the Windows rules can be tested on
  // any platform.
  starter.style = PathStyle::Windows;
  StartChrome(starter, "C:\\chrome.exe", "u", false, {});
  EXPECT_EQ(starter.workingFolder, "C:\\");

  starter.fail = true;
  // StartChrome adds no handling of its own, so the starter's exception must reach the caller.
  EXPECT_THROW(StartChrome(starter, "/nowhere/chrome", "u", false, {}), std::runtime_error);
}

}  // namespace
}  // namespace rvx
