#include "keeper/keeper_launch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/browser_launch.h"

namespace rvx {
namespace {

TEST(KeeperLaunch, FindsTheCaptionPageInEveryFormRVXStartsTheBrowserWith) {
  const std::vector<std::string> switches{"--user-data-dir=/d/Profile", "--window-size=1,2"};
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

}  // namespace
}  // namespace rvx
