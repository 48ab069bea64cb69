/*
 * Runs ChooseBrowser and BrowserNotFoundMessage against FakeMachine, an in-memory machine, so the
 * results do not depend on what is installed where the tests run. Each test fills the fake's
 * files, folders, registry values or variables, makes a choice and compares the path found. Where
 * nothing is found, the recorded places and the message built from them are checked too.
 */
#include "core/browser_search.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

namespace rvx {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr const char* kUserChrome = "C:\\Users\\Aki\\AppData\\Local\\Google\\Chrome\\Application\\chrome.exe";
// Holds a single backslash after "(x86)" although the fake's variable already ends in one, so it
// matches only if the search adds no second separator.
constexpr const char* kX86Chrome = "C:\\Program Files (x86)\\Google\\Chrome\\Application\\chrome.exe";
constexpr const char* kX86Edge = "C:\\Program Files (x86)\\Microsoft\\Edge\\Application\\msedge.exe";

// A Windows machine with the usual variables and the given files and App Paths keys.
struct FakeMachine : BrowserSearchSystem {
  std::set<std::string> files;
  std::map<std::pair<bool, std::string>, std::string> registered;  // (per user, program) -> value
  // Only the last value ends in a separator, so both ways of joining a root and a browser's folder
  // are exercised.
  std::map<std::string, std::string> variables{{"LOCALAPPDATA", "C:\\Users\\Aki\\AppData\\Local"},
                                               {"ProgramFiles", "C:\\Program Files"},
                                               {"ProgramFiles(x86)", "C:\\Program Files (x86)\\"}};
  std::set<std::string> folders;
  // Paths compare character by character, case included, unlike on a real Windows disk. An
  // expected path must therefore be spelled exactly as the search builds it.
  bool IsFile(const std::string& path) const override { return files.count(path) > 0; }
  bool IsFolder(const std::string& path) const override { return folders.count(path) > 0; }
  std::string RegisteredProgram(bool perUser, const std::string& program) const override {
    // The key pairs the hive with the program, so the same program can hold different values for
    // the user and the machine.
    const auto found = registered.find({perUser, program});
    return found == registered.end() ? "" : found->second;
  }
  std::string Variable(const std::string& name) const override {
    const auto found = variables.find(name);
    return found == variables.end() ? "" : found->second;
  }
};

TEST(BrowserSearch, AStoredPathThatExistsIsStartedAsItIsWithoutSearching) {
  FakeMachine machine;
  // kUserChrome is there as well, so a search would have had something to find. The empty browser
  // name and the empty list of places show that none ran.
  machine.files = {"D:\\Tools\\chrome.exe", kUserChrome};
  const BrowserChoice choice = ChooseBrowser("D:\\Tools\\chrome.exe", machine);
  EXPECT_EQ(choice.path, "D:\\Tools\\chrome.exe");
  EXPECT_EQ(choice.browser, "");
  EXPECT_TRUE(choice.placesLookedIn.empty());
}

TEST(BrowserSearch, FindsTheFirstBrowserInOrderOfItsPlaces) {
  const std::string userKey = "C:\\Apps\\User\\chrome.exe";
  const std::string machineKey = "C:\\Apps\\Machine\\chrome.exe";
  // Each case lists files that come later in the order beside the expected one, where the point is
  // precedence. Taking any existing file would not pass.
  struct Case {
    const char* what;
    std::set<std::string> files;
    std::map<std::pair<bool, std::string>, std::string> registered;
    std::string path, browser;
  } cases[] = {
      {"the user's App Paths key before the machine's",
       {userKey, machineKey, kUserChrome},
       {{{true, "chrome.exe"}, userKey}, {{false, "chrome.exe"}, machineKey}},
       userKey, "Google Chrome"},
      {"the machine's key, its value in quotes",
       {machineKey, kUserChrome},
       {{{false, "chrome.exe"}, "\"" + machineKey + "\""}},
       machineKey, "Google Chrome"},
      {"a key naming a missing file is passed over for the per-user folder",
       {kUserChrome, kX86Chrome},
       {{{true, "chrome.exe"}, userKey}},
       kUserChrome, "Google Chrome"},
      {"Program Files (x86), its variable ending in a separator",
       {kX86Chrome, kX86Edge},
       {},
       kX86Chrome, "Google Chrome"},
      {"Edge only when no Chrome is anywhere",
       {kX86Edge},
       {},
       kX86Edge, "Microsoft Edge"},
      {"Edge through its App Paths key",
       {"C:\\Edge\\msedge.exe"},
       {{{false, "msedge.exe"}, "C:\\Edge\\msedge.exe"}},
       "C:\\Edge\\msedge.exe", "Microsoft Edge"},
  };
  for (const Case& c : cases) {
    FakeMachine machine;
    machine.files = c.files;
    machine.registered = c.registered;
    // No case has this file, so the stored path always fails and the search runs. It is also the
    // candidate built from ProgramFiles, so that place misses for Chrome in every case.
    const BrowserChoice choice = ChooseBrowser("C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe", machine);
    EXPECT_EQ(choice.path, c.path) << c.what;
    EXPECT_EQ(choice.browser, c.browser) << c.what;
  }
}

TEST(BrowserSearch, NothingFoundNamesTheStoredPathAndEveryPlaceLookedIn) {
  FakeMachine machine;
  // Without this variable the per-user folder cannot be built, which brings the "(not set)"
  // entries into the list below.
  machine.variables.erase("LOCALAPPDATA");
  const BrowserChoice choice = ChooseBrowser("C:\\gone\\chrome.exe", machine);
  EXPECT_EQ(choice.path, "");
  const std::string key = "\\Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";
  // ElementsAre checks order and length: two registry keys and three roots for each of two
  // browsers make ten entries.
  EXPECT_THAT(choice.placesLookedIn,
              ElementsAre("HKEY_CURRENT_USER" + key + "chrome.exe", "HKEY_LOCAL_MACHINE" + key + "chrome.exe",
                          "%LOCALAPPDATA%\\Google\\Chrome\\Application\\chrome.exe (not set)",
                          "C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe", kX86Chrome,
                          "HKEY_CURRENT_USER" + key + "msedge.exe", "HKEY_LOCAL_MACHINE" + key + "msedge.exe",
                          "%LOCALAPPDATA%\\Microsoft\\Edge\\Application\\msedge.exe (not set)",
                          "C:\\Program Files\\Microsoft\\Edge\\Application\\msedge.exe", kX86Edge));
  const std::string message = BrowserNotFoundMessage("C:\\gone\\chrome.exe", choice);
  EXPECT_THAT(message, HasSubstr("\"C:\\gone\\chrome.exe\" does not exist"));
  // The leading newline and indent in the match make sure that each place stands on its own line.
  for (const std::string& place : choice.placesLookedIn) EXPECT_THAT(message, HasSubstr("\n  " + place));
}

// A folder chosen as the browser is searched past like a missing one, and the message says what
// it is rather than that it is missing.
TEST(BrowserSearch, AFolderAsTheStoredPathIsToldAsAFolder) {
  constexpr const char* kWindowsFolder = "C:\\Windows";
  FakeMachine machine;
  // The path is only in folders, so IsFile is false for it and IsFolder true, which sets
  // storedPathIsFolder.
  machine.folders = {kWindowsFolder};
  BrowserChoice choice = ChooseBrowser(kWindowsFolder, machine);
  EXPECT_TRUE(choice.path.empty());
  EXPECT_THAT(BrowserNotFoundMessage(kWindowsFolder, choice),
              HasSubstr("\"C:\\Windows\" is a folder, not a program, and neither Chrome nor Edge"));
  // With a browser now installed, the same folder path no longer matters: the search gets past it
  // and finds Chrome in the per-user folder.
  machine.files = {kUserChrome};
  choice = ChooseBrowser(kWindowsFolder, machine);
  EXPECT_EQ(choice.path, kUserChrome);
}

}  // namespace
}  // namespace rvx
