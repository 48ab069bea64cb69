#include "keeper/report/status_file.h"

#include <gtest/gtest.h>

namespace rvx {
namespace {

TEST(KeeperStatus, FileReadsBackAndIgnoresWhatItDoesNotKnow) {
  KeeperStatus status;
  status.state = KeeperStatus::State::Stopped;
  status.restarts = 3;
  status.lastStopTime = "15:02";
  status.lastStopReason = "network";
  status.problem = "audio-capture";
  EXPECT_EQ(ParseKeeperStatus(FormatKeeperStatus(status)), status);
  status.obs = "password-refused";
  status.obsNotCarried = "zh-CN";
  EXPECT_EQ(ParseKeeperStatus(FormatKeeperStatus(status)), status);
  const std::optional<KeeperStatus> odd =
      ParseKeeperStatus("state=running\nrestarts=-4\nlast-stop-reason=\x01x\nextra=1\nnoequals\n");
  ASSERT_TRUE(odd);
  KeeperStatus running;
  running.state = KeeperStatus::State::Running;
  EXPECT_EQ(*odd, running);
  EXPECT_FALSE(ParseKeeperStatus("restarts=3\n"));
  EXPECT_FALSE(ParseKeeperStatus("state=flying\n"));
  EXPECT_FALSE(ParseKeeperStatus("state=running\n" + std::string(5000, '#')));
}

}  // namespace
}  // namespace rvx
