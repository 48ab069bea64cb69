#include "keeper/keeper_status.h"

#include <gtest/gtest.h>

namespace rvx {
namespace {

// Fields not named here keep their defaults; the status reads only the reason for these kinds.
KeeperNote Reload(KeeperNote::Kind note, ReloadReason::Kind kind, std::string error = "") {
  return {.kind = note, .reason = {kind, std::move(error)}};
}
KeeperNote Reloaded(ReloadReason::Kind kind, std::string error = "") {
  return Reload(KeeperNote::Kind::Reloaded, kind, std::move(error));
}
KeeperNote Restarted(ReloadReason::Kind kind, std::string error = "") {
  return Reload(KeeperNote::Kind::Restarted, kind, std::move(error));
}

// The cause is fixed, so the tests can look for its name, no-speech-service, as the stop reason
// and in the file.
KeeperNote Notice(KeeperNotice::Kind kind) {
  return {.kind = KeeperNote::Kind::Notice, .notice = {kind, StopCause::NoSpeechService}};
}
KeeperNote Event(PageEventKind kind) { return {.kind = KeeperNote::Kind::Event, .event = {kind, ""}}; }

TEST(KeeperStatus, FollowsTheNotes) {
  KeeperStatus status;
  ApplyKeeperNote(status, {.kind = KeeperNote::Kind::Attached, .target = "page-1"}, "14:00");
  EXPECT_EQ(status.state, KeeperStatus::State::Running);
  // Reloaded sets the stop's time and reason, and Restarted alone raises the count, here from 0 to
  // 1.
  ApplyKeeperNote(status, Reloaded(ReloadReason::Kind::Error, "network"), "15:02");
  ApplyKeeperNote(status, Restarted(ReloadReason::Kind::Error, "network"), "15:02");
  // A reload whose page never comes back is no restart.
  ApplyKeeperNote(status, Reload(KeeperNote::Kind::EndingRenderer, ReloadReason::Kind::Hang), "15:03");
  ApplyKeeperNote(status, Reloaded(ReloadReason::Kind::Hang), "15:03");
  // The hang brought two notes but no Restarted, so the count is still 1; the next pair makes it
  // 2.
  EXPECT_EQ(status.restarts, 1);
  ApplyKeeperNote(status, Reloaded(ReloadReason::Kind::Ended), "15:03");
  ApplyKeeperNote(status, Restarted(ReloadReason::Kind::Ended), "15:03");
  EXPECT_EQ(status.restarts, 2);
  EXPECT_EQ(status.lastStopTime, "15:03");
  // The latest stop replaces the earlier "network" and the hang.
  EXPECT_EQ(status.lastStopReason, "end");
  ApplyKeeperNote(status, {.kind = KeeperNote::Kind::Problem, .error = "not-allowed"}, "15:04");
  EXPECT_EQ(status.state, KeeperStatus::State::Stopped);
  EXPECT_EQ(status.problem, "not-allowed");
  // The page starting again mends it.
  ApplyKeeperNote(status, Event(PageEventKind::Started), "15:05");
  EXPECT_EQ(status.state, KeeperStatus::State::Running);
  EXPECT_EQ(status.problem, "");
}

// A notice stands in the file, with its words for a person who reads it, until the next one.
TEST(KeeperStatus, NoticesStandInTheFileInTheirLanguage) {
  KeeperStatus status;
  ApplyKeeperNote(status, {.kind = KeeperNote::Kind::Attached, .target = "page-1"}, "14:00");
  ApplyKeeperNote(status, Notice(KeeperNotice::Kind::Stopped), "14:10");
  EXPECT_EQ(status.state, KeeperStatus::State::Stopped);
  EXPECT_EQ(status.lastStopReason, "no-speech-service");
  // The page trying again does not take a stop back; only "running again" does.
  ApplyKeeperNote(status, Event(PageEventKind::StartCalled), "14:11");
  EXPECT_EQ(status.notice->kind, KeeperNotice::Kind::Stopped);
  EXPECT_EQ(status.state, KeeperStatus::State::Stopped);
  const std::string file = FormatKeeperStatus(status, UiLanguage::Japanese);
  EXPECT_NE(file.find("notice=stopped\nnotice-cause=no-speech-service\nnotice-title=字幕が止まりました\n"
                      "notice-text=音声認識が失敗し続けています。"),
            std::string::npos)
      << file;
  EXPECT_EQ(ParseKeeperStatus(file), status);
  ApplyKeeperNote(status, Notice(KeeperNotice::Kind::RunningAgain), "14:12");
  EXPECT_EQ(status.state, KeeperStatus::State::Running);
  EXPECT_EQ(ParseKeeperStatus(FormatKeeperStatus(status, UiLanguage::English)), status);
  EXPECT_NE(FormatKeeperStatus(status, UiLanguage::English).find("notice-title=Captions running again\n"),
            std::string::npos);
}

// After a "stopped" notice the file's state says stopped too, whatever the page does meanwhile
// (it starts again, reports a result before the rules tell "running again", is reloaded and
// comes back), until "running again" replaces the notice.
TEST(KeeperStatus, AStoppedNoticeKeepsTheStateStoppedUntilRunningAgain) {
  const KeeperNote meanwhile[] = {
      Event(PageEventKind::StartCalled), Event(PageEventKind::Started), Event(PageEventKind::Result),
      Event(PageEventKind::Ended), Event(PageEventKind::Loaded), Reloaded(ReloadReason::Kind::Ended),
      Restarted(ReloadReason::Kind::Ended), {.kind = KeeperNote::Kind::Attached, .target = "page-2"},
  };
  for (KeeperStatus::State before : {KeeperStatus::State::Starting, KeeperStatus::State::Running}) {
    KeeperStatus status;
    status.state = before;
    ApplyKeeperNote(status, Notice(KeeperNotice::Kind::Stopped), "14:10");
    for (const KeeperNote& note : meanwhile) {
      ApplyKeeperNote(status, note, "14:11");
      const std::string file = FormatKeeperStatus(status);
      EXPECT_NE(file.find("state=stopped\n"), std::string::npos) << file;
      EXPECT_NE(file.find("notice=stopped\n"), std::string::npos) << file;
    }
    ApplyKeeperNote(status, Notice(KeeperNotice::Kind::RunningAgain), "14:12");
    const std::string file = FormatKeeperStatus(status);
    EXPECT_NE(file.find("state=running\n"), std::string::npos) << file;
    EXPECT_NE(file.find("notice=running-again\n"), std::string::npos) << file;
    EXPECT_EQ(status.problem, "");
  }
}

}  // namespace
}  // namespace rvx
