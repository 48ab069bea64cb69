#include "auto/auto_launch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "core/microphone_preferences.h"
#include "core/setting_defaults.h"
#include "platform/code_page.h"
#include "platform/file_io.h"
#include "testing/placeholder_warning.h"
#include "testing/temporary_folder.h"

namespace rvx {
namespace {

namespace fs = std::filesystem;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// One caption window that closes on its first close request.
class FakeWindows : public CaptionWindowSystem {
 public:
  std::vector<std::vector<std::string>> searches;
  // Runs before the first search is recorded, and again only after searches has been cleared.
  std::function<void()> onFirstSearch;
  bool open = true;

  std::optional<WindowId> FindBrowserWindow(const std::vector<std::string>& titles) override {
    if (searches.empty() && onFirstSearch) onFirstSearch();
    searches.push_back(titles);
    return open ? std::optional<WindowId>(7) : std::nullopt;
  }
  void RequestClose(WindowId) override { open = false; }
  bool ProfileInUse(const std::string&) override { return false; }
  std::chrono::steady_clock::time_point Now() override { return now; }
  // Moves the fake clock instead of sleeping, so code that waits by Now and Pause sees time pass
  // without slowing the test.
  void Pause(std::chrono::milliseconds duration) override { now += duration; }

 private:
  std::chrono::steady_clock::time_point now;
};

class FakeStarter : public ProgramStarter {
 public:
  std::vector<std::string> started;  // program, then its arguments
  std::function<void()> onStart;
  void Start(const std::string& program, const std::vector<std::string>& arguments,
             const std::string&) override {
    // The hook runs before the command line is recorded, so it sees the files as the browser would
    // find them at its start.
    if (onStart) onStart();
    // Assignment drops the previous start, so only the latest command line is kept, with the
    // program at index 0.
    started = {program};
    started.insert(started.end(), arguments.begin(), arguments.end());
  }
  PathStyle pathStyle() const override { return PathStyle::Posix; }
};

// A starter the launch may own, passing the start on to a fake the test keeps.
class ForwardingStarter : public ProgramStarter {
 public:
  // Holds a reference only, so the target has to outlive this object. The fixture's keeperStarter
  // does, being a member.
  explicit ForwardingStarter(ProgramStarter& target) : target_(target) {}
  void Start(const std::string& program, const std::vector<std::string>& arguments,
             const std::string& folder) override {
    target_.Start(program, arguments, folder);
  }
  PathStyle pathStyle() const override { return target_.pathStyle(); }

 private:
  ProgramStarter& target_;
};

class RunAutoLaunchTest : public ::testing::Test {
 protected:
  // Creates the default browser file but no settings file, so a test that writes no settings runs
  // on the defaults.
  void SetUp() override {
    folder = scratch.path();
    places = {(folder / "RVX.ini").string(), folder.string() + "/", Browser("browser")};
  }

  // A browser file in the scratch folder: the tests name browsers that exist, so the search
  // that stands in for a missing one never steps in.
  std::string Browser(const std::string& relative) {
    const fs::path path = folder / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << "";
    return path.string();
  }

  // Replaces the whole file. Binary mode keeps the \r\n line ends exactly as the test gives them.
  void WriteSettings(const std::string& bytes) {
    std::ofstream(places.settingsFile, std::ios::binary) << bytes;
  }

  void Run() {
    const KeeperStarterFactory keeperFactory = [this](const KeeperOrder& order) {
      keeperRequests.push_back(order.dataFolder + " " + std::to_string(order.quietMinutes));
      return std::unique_ptr<ProgramStarter>(new ForwardingStarter(keeperStarter));
    };
    RunAutoLaunch(windows, starter, keeperFactory, places, session,
                  [this](std::string_view text) { warnings.emplace_back(text); });
  }

  // The warnings but the one of the build's placeholder text page host.
  std::vector<std::string> Warnings() const { return WithoutPlaceholderWarning(warnings); }

  TemporaryFolderForTests scratch;
  fs::path folder;
  AutoLaunchPlaces places;
  FakeWindows windows;
  FakeStarter starter;
  FakeStarter keeperStarter;
  std::vector<std::string> keeperRequests;  // "<data folder> <quiet minutes>"
  DisplaySession session;
  std::vector<std::string> warnings;
};

TEST_F(RunAutoLaunchTest, ReadsTheFileBeforeClosingTheUnattendedCaptionWindows) {
  const std::string before = Browser("before");
  const std::string after = Browser("after");
  WriteSettings("[Auto]\r\nGoogleChrome=" + before + "\r\n");
  // Swaps the stored browser as soon as the launch looks for windows. A launch that read the
  // settings after that point would start "after" instead of "before".
  windows.onFirstSearch = [&] { WriteSettings("[Auto]\r\nGoogleChrome=" + after + "\r\n"); };
  Run();

  EXPECT_FALSE(windows.open);
  ASSERT_FALSE(windows.searches.empty());
  EXPECT_THAT(windows.searches.front(), ElementsAre("pikorukaText"));
  ASSERT_FALSE(starter.started.empty());
  EXPECT_EQ(starter.started.front(), before);
}

TEST_F(RunAutoLaunchTest, StartsTheDefaultBrowserWithoutCreatingTheFile) {
  Run();
  EXPECT_FALSE(fs::exists(places.settingsFile));
  // Stops the test here if there are too few entries, as the indexing below would otherwise run
  // past the end.
  ASSERT_GE(starter.started.size(), 2u);
  EXPECT_EQ(starter.started[0], places.defaultChromePath);
  EXPECT_THAT(starter.started[1], HasSubstr("/pikorukaText/text.html?recog=ja&trans=en"));
  EXPECT_THAT(starter.started, ::testing::Contains("--user-data-dir=" + folder.string() + "/Profile"));
}

// Settings that give no captions as written are told on the way, and the start still happens: the
// caption text page at the build's placeholder host, and window numbers or the keeper's quiet
// minutes that are no numbers, each with its key, its section and the file.
TEST_F(RunAutoLaunchTest, SettingsThatCannotWorkAreWarnedOfAndTheBrowserStarts) {
  const std::string file = places.settingsFile;
  const struct {
    std::string settings;
    std::vector<std::string> warnings;
  } cases[] = {
      {"[Pages]\r\nTextHost=captions.example\r\n",
       {"the caption text page's host \"captions.example\" is the build's placeholder, which the browser "
        "cannot open. For captions, write TextHost=<the caption text page's host> under [Pages] in " + file + "."}},
      {"[Auto]\r\nChromeWidth=abc\r\nChromeLeft=1 0\r\nChromeHeight=\r\nChromeTop=-20\r\n"
       "[Pages]\r\nTextHost=captions.example.org\r\n",
       {"\"ChromeWidth=abc\" in the section [Auto] of " + file +
            " is not a whole number; the browser is given it as it stands and may not use it. Write it in "
            "digits, or remove the line for the default.",
        "\"ChromeLeft=1 0\" in the section [Auto] of " + file +
            " is not a whole number; the browser is given it as it stands and may not use it. Write it in "
            "digits, or remove the line for the default."}},
      {"[Auto]\r\nKeepRunningQuietMinutes=ten\r\n[Pages]\r\nTextHost=captions.example.org\r\n",
       {"\"KeepRunningQuietMinutes=ten\" in the section [Auto] of " + file + " is not a whole number; " +
        std::to_string(kDefaultKeepRunningQuietMinutes) +
        " is used. Write it in digits, or remove the line for the default."}},
      {"[Auto]\r\nChromeWidth=640\r\n[Pages]\r\nTextHost=captions.example.org\r\n", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings);
    WriteSettings(c.settings);
    warnings.clear();
    starter.started.clear();
    Run();
    EXPECT_THAT(warnings, ::testing::UnorderedElementsAreArray(c.warnings));
    ASSERT_FALSE(starter.started.empty());
    EXPECT_EQ(starter.started.front(), places.defaultChromePath);
  }
}

TEST_F(RunAutoLaunchTest, TheSessionsSwitchesFollowRvxsOwn) {
  session.browserSwitches = {"--ozone-platform=x11"};
  WriteSettings("[Auto]\r\nKeepDrawing=0\r\n");
  Run();
  ASSERT_GE(starter.started.size(), 3u);
  EXPECT_EQ(starter.started.back(), "--ozone-platform=x11");
  EXPECT_THAT(starter.started[starter.started.size() - 2], ::testing::StartsWith("--window-position="));
}

TEST_F(RunAutoLaunchTest, AChromiumBuildIsStartedAfterAWarning) {
  for (const std::string& browser : {Browser("chromium/chromium"), Browser("google-chrome/google-chrome")}) {
    SCOPED_TRACE(browser);
    warnings.clear();
    WriteSettings("[Auto]\r\nGoogleChrome=" + browser + "\r\n");
    Run();
    ASSERT_FALSE(starter.started.empty());
    EXPECT_EQ(starter.started.front(), browser);
    if (browser.ends_with("chromium"))
      EXPECT_THAT(Warnings(), ElementsAre(AllOf(HasSubstr(browser), HasSubstr("Google Chrome"))));
    else
      EXPECT_THAT(Warnings(), ::testing::IsEmpty());
  }
}

TEST_F(RunAutoLaunchTest, KeepRunningStartsTheBrowserThroughTheKeeper) {
  struct Case {
    const char* section;
    const char* keeper;  // the keeper's request, or "" for the plain start
  };
  // KeepRunning is off when missing. When it is on, a missing quiet time gives 10 minutes, while a
  // stored 0 is passed on as 0 and not replaced by the default.
  for (const Case& c : {Case{"", ""}, Case{"KeepRunning=0\r\n", ""},
                        Case{"KeepRunning=1\r\n", " 10"},
                        Case{"KeepRunning=1\r\nKeepRunningQuietMinutes=0\r\n", " 0"},
                        Case{"KeepRunning=1\r\nKeepRunningQuietMinutes=25\r\n", " 25"}}) {
    SCOPED_TRACE(c.section);
    starter.started.clear();
    keeperStarter.started.clear();
    keeperRequests.clear();
    WriteSettings(std::string("[Auto]\r\n") + c.section);
    Run();
    // An empty expectation stands for the plain start: no keeper is requested and the ordinary
    // starter gets the browser.
    if (*c.keeper == '\0') {
      EXPECT_THAT(keeperRequests, ::testing::IsEmpty());
      EXPECT_FALSE(starter.started.empty());
    } else {
      // The expected text begins with a space because a request is the folder, a space and the
      // minutes: with a data folder of "/tmp/x/" and 25 minutes it reads "/tmp/x/ 25".
      EXPECT_THAT(keeperRequests, ElementsAre(places.dataFolder + c.keeper));
      EXPECT_TRUE(starter.started.empty());
      ASSERT_FALSE(keeperStarter.started.empty());
      EXPECT_EQ(keeperStarter.started.front(), places.defaultChromePath);
    }
  }
}

// "KeepDrawing" (on when the file lacks it) adds the switches that keep a covered caption window
// drawing, after every other one, and the occlusion switch Show always has; off, the command line
// is the one RVX always gave.
TEST_F(RunAutoLaunchTest, KeepDrawingAddsTheCoveredWindowSwitchesAfterTheOthers) {
  session.browserSwitches = {"--ozone-platform=x11"};
  const std::vector<std::string> plain{"--disable-extensions", "--disable-gpu", "--content-shell-hide-toolbar",
                                       "--content-shell", "--user-data-dir=" + places.dataFolder + "Profile",
                                       "--window-size=800,500", "--window-position=100,100",
                                       "--ozone-platform=x11"};
  const std::vector<std::string> drawing{"--disable-backgrounding-occluded-windows",
                                         "--disable-renderer-backgrounding",
                                         "--disable-background-timer-throttling"};
  struct Case {
    const char* keep;
    bool draws;
  };
  for (const Case c : {Case{"", true}, Case{"KeepDrawing=1\r\n", true}, Case{"KeepDrawing=0\r\n", false}}) {
    for (const char* keeper : {"", "KeepRunning=1\r\n"}) {
      SCOPED_TRACE(std::string(c.keep) + keeper);
      starter.started.clear();
      keeperStarter.started.clear();
      WriteSettings(std::string("[Auto]\r\n") + c.keep + keeper);
      Run();
      const bool kept = *keeper != '\0';
      std::vector<std::string> expected{places.defaultChromePath};
      if (c.draws) expected.emplace_back("--disable-features=CalculateNativeWinOcclusion");
      expected.insert(expected.end(), plain.begin(), plain.end());
      if (kept) expected.emplace_back("--remote-debugging-pipe");
      if (c.draws) expected.insert(expected.end(), drawing.begin(), drawing.end());
      std::vector<std::string> started = kept ? keeperStarter.started : starter.started;
      ASSERT_GE(started.size(), 2u);
      started.erase(started.begin() + 1);  // the page's address
      EXPECT_EQ(started, expected);
      EXPECT_TRUE((kept ? starter : keeperStarter).started.empty());
    }
  }
}

// The profile gets the microphone after the earlier captions have closed and
// before the browser, or the keeper that starts it, starts on the page.
TEST_F(RunAutoLaunchTest, TheMicrophoneIsWrittenBetweenTheCloseAndTheStart) {
  const std::string preferences = PreferencesFilePath(places.dataFolder);
  for (const char* keeper : {"0", "1"}) {
    SCOPED_TRACE(std::string("KeepRunning=") + keeper);
    fs::remove_all(folder / "Profile");
    windows.open = true;
    windows.onFirstSearch = [&] { EXPECT_FALSE(fs::exists(preferences)); };
    std::string atStart;
    FakeStarter& used = *keeper == '1' ? keeperStarter : starter;
    used.onStart = [&] { atStart = ReadFileIfExists(preferences).value_or("(none)"); };
    WriteSettings(std::string("[Auto]\r\nKeepRunning=") + keeper +
                  "\r\nMicrophone=alsa_input.usb\r\nMicrophoneName=USB Mic\r\n");
    Run();
    ASSERT_GE(used.started.size(), 2u);
    EXPECT_EQ(atStart, PreferencesWithMicrophone("", {"alsa_input.usb", "USB Mic"}, CaptionPageAt(used.started[1])));
    EXPECT_THAT(Warnings(), ::testing::IsEmpty());
  }
}

TEST_F(RunAutoLaunchTest, WithoutAMicrophoneTheProfileIsNotTouched) {
  // The empty Microphone decides: a name alone does not cause a write.
  WriteSettings("[Auto]\r\nMicrophone=\r\nMicrophoneName=USB Mic\r\n");
  Run();
  EXPECT_FALSE(starter.started.empty());
  EXPECT_FALSE(fs::exists(folder / "Profile"));
}

TEST_F(RunAutoLaunchTest, AMicrophoneThatCannotBeWrittenWarnsAndTheBrowserStarts) {
  const std::string preferences = PreferencesFilePath(places.dataFolder);
  fs::create_directories(fs::path(preferences).parent_path());
  std::ofstream(preferences, std::ios::binary) << "[]";
  WriteSettings("[Auto]\r\nMicrophone=default\r\n");
  Run();
  EXPECT_FALSE(starter.started.empty());
  EXPECT_THAT(Warnings(), ElementsAre(AllOf(HasSubstr(preferences), HasSubstr("no JSON object"))));
  EXPECT_EQ(ReadFileIfExists(preferences), "[]");
}

// A file saved in Latin-1 or Shift-JIS without a mark reads, where the ANSI code page is UTF-8,
// as names that are no UTF-8 (one after a UTF-8 mark does everywhere): the captions start all
// the same, the browser's file stays as it was, and the warning names it and the setting.
TEST_F(RunAutoLaunchTest, AMicrophoneNameThatIsNotUtf8NeverStopsTheStart) {
  const std::string preferences = PreferencesFilePath(places.dataFolder);
  const std::string browsers = R"({"browser":{"x":1}})";
  for (const std::string name : {"Mikrofon f\xFCr USB", "USB \x83\x7D\x83\x43\x83\x4E"})
    for (const char* mark : {"", "\xEF\xBB\xBF"}) {
      SCOPED_TRACE(name + (*mark ? " after a UTF-8 mark" : ""));
      fs::create_directories(fs::path(preferences).parent_path());
      std::ofstream(preferences, std::ios::binary) << browsers;
      warnings.clear();
      starter.started.clear();
      WriteSettings(std::string(mark) + "[Auto]\r\nMicrophone=alsa_input.usb\r\nMicrophoneName=" + name + "\r\n");
      ASSERT_NO_THROW(Run());
      EXPECT_FALSE(starter.started.empty());
      if (!*mark && AnsiCodePage().ToUtf8(name) != name) {
        // The system's code page read the name as the characters it stands for.
        EXPECT_THAT(Warnings(), ::testing::IsEmpty());
        continue;
      }
      EXPECT_THAT(Warnings(), ElementsAre(AllOf(HasSubstr(preferences), HasSubstr("\"MicrophoneName\" is not UTF-8"))));
      EXPECT_EQ(ReadFileIfExists(preferences), browsers);
    }
}

// The running captions stay when there is nothing to start in their place.
TEST_F(RunAutoLaunchTest, AFileThatCannotBeReadClosesNothingAndStartsNothing) {
  const struct {
    const char* what;
    std::function<void(const std::string&)> make;
  } cases[] = {
      {"a folder", [](const std::string& path) { fs::create_directory(path); }},
#ifndef _WIN32  // Windows has no FIFO in its file system
      {"a FIFO", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
#endif
      {"too large",
       [](const std::string& path) {
         std::ofstream(path, std::ios::binary) << "[Auto]\r\n";
         // Extends the file to one byte over the limit, the smallest size that has to be refused.
         fs::resize_file(path, kReadFileLimit + 1);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears away the previous case's folder, FIFO or file, since mkfifo fails on a path that
    // already exists.
    fs::remove_all(places.settingsFile);
    c.make(places.settingsFile);
    windows.open = true;
    windows.searches.clear();
    try {
      Run();
      // Reached only when the launch returns normally. The failure is not fatal, so the checks
      // after the catch still run and show what the launch did.
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
      EXPECT_THAT(error.what(), HasSubstr(places.settingsFile));
    }
    // The window still being open and no search having been made show that the error came before
    // the closing step.
    EXPECT_TRUE(windows.open);
    EXPECT_THAT(windows.searches, ::testing::IsEmpty());
    EXPECT_TRUE(starter.started.empty());
  }
}

}  // namespace
}  // namespace rvx
