#include "auto/auto_launch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "testing/temporary_folder.h"

namespace rvx {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// One caption window that closes on its first close request.
class FakeWindows : public CaptionWindowSystem {
 public:
  std::vector<std::vector<std::string>> searches;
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
  void Pause(std::chrono::milliseconds duration) override { now += duration; }

 private:
  std::chrono::steady_clock::time_point now;
};

class FakeStarter : public ProgramStarter {
 public:
  std::vector<std::string> started;  // program, then its arguments
  void Start(const std::string& program, const std::vector<std::string>& arguments,
             const std::string&) override {
    started = {program};
    started.insert(started.end(), arguments.begin(), arguments.end());
  }
  PathStyle pathStyle() const override { return PathStyle::Posix; }
};

class RunAutoLaunchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = scratch.path();
    places = {(folder / "RVX.ini").string(), folder.string() + "/", "/usr/bin/browser"};
  }

  void WriteSettings(const std::string& bytes) {
    std::ofstream(places.settingsFile, std::ios::binary) << bytes;
  }

  TemporaryFolderForTests scratch;
  fs::path folder;
  AutoLaunchPlaces places;
  FakeWindows windows;
  FakeStarter starter;
};

TEST_F(RunAutoLaunchTest, ClosesTheUnattendedCaptionWindowsBeforeReadingTheFile) {
  WriteSettings("[Auto]\r\nGoogleChrome=/before\r\n");
  windows.onFirstSearch = [&] { WriteSettings("[Auto]\r\nGoogleChrome=/after\r\n"); };
  RunAutoLaunch(windows, starter, places);

  EXPECT_FALSE(windows.open);
  ASSERT_FALSE(windows.searches.empty());
  EXPECT_THAT(windows.searches.front(), ElementsAre("pikorukaText"));
  ASSERT_FALSE(starter.started.empty());
  EXPECT_EQ(starter.started.front(), "/after");
}

TEST_F(RunAutoLaunchTest, StartsTheDefaultBrowserWithoutCreatingTheFile) {
  RunAutoLaunch(windows, starter, places);
  EXPECT_FALSE(fs::exists(places.settingsFile));
  ASSERT_GE(starter.started.size(), 2u);
  EXPECT_EQ(starter.started[0], "/usr/bin/browser");
  EXPECT_THAT(starter.started[1], HasSubstr("/pikorukaText/text.html?recog=ja&trans=en"));
  EXPECT_THAT(starter.started, ::testing::Contains("--user-data-dir=" + folder.string() + "/Profile"));
}

TEST_F(RunAutoLaunchTest, AnUnreadableFileStartsNothing) {
  fs::create_directory(places.settingsFile);
  try {
    RunAutoLaunch(windows, starter, places);
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_THAT(error.what(), HasSubstr(places.settingsFile));
  }
  EXPECT_FALSE(windows.open);
  EXPECT_TRUE(starter.started.empty());
}

}  // namespace
}  // namespace rvx
