#include "keeper/keeper_status.h"

#include <gtest/gtest.h>

namespace rvx {
namespace {

TEST(KeeperStatus, FollowsTheNotes) {
  KeeperStatus status;
  ApplyKeeperNote(status, {KeeperNote::Kind::Attached, "page-1"}, "14:00");
  EXPECT_EQ(status.state, KeeperStatus::State::Running);
  ApplyKeeperNote(status, {KeeperNote::Kind::Reloaded, "network"}, "15:02");
  ApplyKeeperNote(status, {KeeperNote::Kind::Restarted, "network"}, "15:02");
  // A reload whose page never comes back is no restart.
  ApplyKeeperNote(status, {KeeperNote::Kind::EndingRenderer, "hang"}, "15:03");
  ApplyKeeperNote(status, {KeeperNote::Kind::Reloaded, "hang"}, "15:03");
  EXPECT_EQ(status.restarts, 1);
  ApplyKeeperNote(status, {KeeperNote::Kind::Reloaded, "end"}, "15:03");
  ApplyKeeperNote(status, {KeeperNote::Kind::Restarted, "end"}, "15:03");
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

// A notice stands in the file, with its words for a person who reads it, until the next one.
TEST(KeeperStatus, NoticesStandInTheFileInTheirLanguage) {
  KeeperStatus status;
  ApplyKeeperNote(status, {KeeperNote::Kind::Attached, "page-1"}, "14:00");
  ApplyKeeperNote(status, {KeeperNote::Kind::Notice, "", {KeeperNotice::Kind::Stopped,
                                                           StopCause::NoSpeechService}}, "14:10");
  EXPECT_EQ(status.state, KeeperStatus::State::Stopped);
  EXPECT_EQ(status.lastStopReason, "no-speech-service");
  // The page trying again does not take a stop back; only "running again" does.
  ApplyKeeperNote(status, {KeeperNote::Kind::Event, "start()"}, "14:11");
  EXPECT_EQ(status.notice->kind, KeeperNotice::Kind::Stopped);
  const std::string file = FormatKeeperStatus(status, UiLanguage::Japanese);
  EXPECT_NE(file.find("notice=stopped\nnotice-cause=no-speech-service\nnotice-title=字幕が止まりました\n"
                      "notice-text=音声認識が失敗し続けています。"),
            std::string::npos)
      << file;
  EXPECT_EQ(ParseKeeperStatus(file), status);
  ApplyKeeperNote(status, {KeeperNote::Kind::Notice, "", {KeeperNotice::Kind::RunningAgain,
                                                           StopCause::NoSpeechService}}, "14:12");
  EXPECT_EQ(status.state, KeeperStatus::State::Running);
  EXPECT_EQ(ParseKeeperStatus(FormatKeeperStatus(status, UiLanguage::English)), status);
  EXPECT_NE(FormatKeeperStatus(status, UiLanguage::English).find("notice-title=Captions running again\n"),
            std::string::npos);
}

TEST(KeeperLog, KeepsTheNewestWholeLines) {
  EXPECT_EQ(KeepNewestLines("a\nbb\nccc\n", 100), "a\nbb\nccc\n");
  EXPECT_EQ(KeepNewestLines("a\nbb\nccc\n", 7), "bb\nccc\n");
  EXPECT_EQ(KeepNewestLines("a\nbb\nccc\n", 6), "ccc\n");
  EXPECT_EQ(KeepNewestLines("a\nbb\nccc\n", 3), "");
}

}  // namespace
}  // namespace rvx
