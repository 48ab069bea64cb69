#include "keeper/keeper_status.h"

#include <gtest/gtest.h>

namespace rvx {
namespace {

TEST(KeeperStatus, FollowsTheNotes) {
  KeeperStatus status;
  ApplyKeeperNote(status, {KeeperNote::Kind::Attached, "page-1"}, "14:00");
  EXPECT_EQ(status.state, KeeperStatus::State::Running);
  ApplyKeeperNote(status, {KeeperNote::Kind::Reloaded, "network"}, "15:02");
  ApplyKeeperNote(status, {KeeperNote::Kind::Reloaded, "end"}, "15:03");
  EXPECT_EQ(status.restarts, 2);
  EXPECT_EQ(status.lastStopTime, "15:03");
  EXPECT_EQ(status.lastStopReason, "end");
  ApplyKeeperNote(status, {KeeperNote::Kind::Problem, "not-allowed"}, "15:04");
  EXPECT_EQ(status.state, KeeperStatus::State::Stopped);
  EXPECT_EQ(status.problem, "not-allowed");
  // The page starting again mends it.
  ApplyKeeperNote(status, {KeeperNote::Kind::Event, "start"}, "15:05");
  EXPECT_EQ(status.state, KeeperStatus::State::Running);
  EXPECT_EQ(status.problem, "");
}

TEST(KeeperStatus, FileReadsBackAndIgnoresWhatItDoesNotKnow) {
  KeeperStatus status;
  status.state = KeeperStatus::State::Stopped;
  status.restarts = 3;
  status.lastStopTime = "15:02";
  status.lastStopReason = "network";
  status.problem = "audio-capture";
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

TEST(KeeperLog, StaysWithinItsBoundCuttingWholeLines) {
  std::string log;
  for (int i = 0; i < 100; ++i) log = AppendKeeperLog(std::move(log), "15:02:03", "page: end", 100);
  EXPECT_LE(log.size(), 100u);
  EXPECT_EQ(log.rfind("15:02:03 page: end\n", 0), 0u) << log;
  EXPECT_EQ(log.back(), '\n');
  EXPECT_EQ(AppendKeeperLog("", "t", std::string(200, 'x'), 100).size(), 100u);
}

}  // namespace
}  // namespace rvx
