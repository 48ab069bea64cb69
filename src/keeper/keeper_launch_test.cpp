/*
 * Checks that the page address built into the browser's arguments is read back unchanged, that the
 * pipe's switch stays ahead of a "--", and that a hand-off note serves once and only while fresh.
 * The hand-off test works in a temporary data folder, and its steps depend on their order: nothing
 * noted, one note taken, then note files written by hand.
 */
#include "keeper/keeper_launch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>

#include "core/browser_launch.h"
#include "keeper/keeper_status.h"
#include "testing/file_bytes.h"
#include "testing/temporary_folder.h"

namespace rvx {
namespace {

TEST(KeeperLaunch, FindsTheCaptionPageInEveryFormRVXStartsTheBrowserWith) {
  const std::vector<std::string> switches{"--user-data-dir=/d/Profile", "--window-size=1,2"};
  // The second address begins with "-", so it can be found only behind "--app=" or "--", not as a
  // bare first argument.
  for (const char* url : {"https://captions.test/p?a=1", "-odd.test/page"})
    for (bool app : {false, true})
      for (PathStyle style : {PathStyle::Posix, PathStyle::Windows})
        EXPECT_EQ(CaptionPageInArguments(ChromeArguments(url, app, switches, style)), url)
            << url << " app " << app;
  EXPECT_EQ(CaptionPageInArguments({"--flag"}), "");
  EXPECT_EQ(CaptionPageInArguments({}), "");
}

TEST(KeeperLaunch, ThePipeSwitchGoesBeforeTheEndOfTheSwitches) {
  EXPECT_THAT(WithPipeSwitch({"https://a.test/", "--x"}),
              testing::ElementsAre("https://a.test/", "--x", "--remote-debugging-pipe"));
  EXPECT_THAT(WithPipeSwitch({"--x", "--", "-odd"}),
              testing::ElementsAre("--x", "--remote-debugging-pipe", "--", "-odd"));
}

TEST(KeeperHandOff, ANotedHandOffServesOneWindowWithinAMinute) {
  TemporaryFolderForTests folder;
  const std::string dataFolder = folder.File("");
  EXPECT_FALSE(TakeHandOff(dataFolder));  // none noted
  NoteHandOff(dataFolder);
  EXPECT_TRUE(TakeHandOff(dataFolder));
  EXPECT_FALSE(TakeHandOff(dataFolder));  // taken
  const std::string note = folder.File(std::string(kKeeperHandOffFile));
  // Two minutes old, not a number, and an hour ahead of the clock: none of them counts as a
  // hand-off.
  for (const std::string& stale : {std::to_string(std::time(nullptr) - 120), std::string("soon"),
                                   std::to_string(std::time(nullptr) + 3600)}) {
    WriteBytes(note, stale);
    EXPECT_FALSE(TakeHandOff(dataFolder)) << stale;
  }
}

}  // namespace
}  // namespace rvx
