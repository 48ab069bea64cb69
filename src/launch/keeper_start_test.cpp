#include "launch/keeper_start.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "launch/keeper_launch.h"
#include "keeper/report/status_file.h"
#include "platform/keeper_lock.h"
#include "testing/environment.h"
#include "testing/file_bytes.h"
#include "testing/temporary_folder.h"

namespace rvx {
namespace {

// A start that finds a keeper holding the data folder starts the browser plainly: the running
// browser takes the start over and opens the caption window, and only the hand-off note makes
// that browser's keeper watch the new window. Without the note the window goes unwatched.
TEST(KeeperStart, AStartThatFindsAKeeperRunningNotesTheHandOff) {
  TemporaryFolderForTests folder;
  const std::string dataFolder = folder.File("");
  const std::string record = folder.File("record");
  EnvironmentForTests environment;
  environment.Set("RVX_RECORD_FILE", record);
  // This process holds the lock as the running keeper would, for the rest of its life.
  ASSERT_TRUE(TakeKeeperLock(dataFolder + std::string(kKeeperLockFile)));

  EXPECT_FALSE(TakeHandOff(dataFolder));
  MakeKeeperStarter({.dataFolder = dataFolder, .quietMinutes = 10}, /*endsAtOnce=*/false)
      ->Start(RVX_BROWSER_RECORDER, {"https://captions.example/page.html"}, folder.path().string());
  EXPECT_TRUE(TakeHandOff(dataFolder));

  // The browser was started, plainly: with the page, and nothing of a keeper before it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!std::filesystem::exists(record) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const std::string recorded = ReadBytes(record);
  EXPECT_NE(recorded.find("https://captions.example/page.html"), std::string::npos) << recorded;
  EXPECT_EQ(recorded.find(kKeeperSwitch), std::string::npos) << recorded;
}

}  // namespace
}  // namespace rvx
