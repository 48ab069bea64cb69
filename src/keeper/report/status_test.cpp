/*
 * Feeds watch notes one by one to ApplyKeeperNote and checks the KeeperStatus they build up. Each
 * note acts on what the earlier ones left, so their order is part of each test. The time is passed
 * in as text, so the tests need no clock. Page events, reloads and problems move the state until a
 * "stopped" notice comes; from then on the state holds until the "running again" notice. Several
 * results also go through FormatKeeperStatus and ParseKeeperStatus, since the file is what the
 * settings window reads.
 */
#include "keeper/report/status.h"

#include <gtest/gtest.h>

#include <vector>

namespace rvx {
namespace {

// Shared by Reloaded and Restarted, and called directly for EndingRenderer, which carries a
// ReloadReason as well. Fields not named keep the defaults of WatchNote.
WatchNote Reload(WatchNote::Kind note, ReloadReason::Kind kind, std::string error = "") {
  return {.kind = note, .reason = {kind, std::move(error)}};
}
WatchNote Reloaded(ReloadReason::Kind kind, std::string error = "") {
  return Reload(WatchNote::Kind::Reloaded, kind, std::move(error));
}
WatchNote Restarted(ReloadReason::Kind kind, std::string error = "") {
  return Reload(WatchNote::Kind::Restarted, kind, std::move(error));
}

// The cause is the same for both kinds of notice; it is where the "no-speech-service" expected
// below comes from.
WatchNote Notice(CaptionsNotice::Kind kind) {
  return {.kind = WatchNote::Kind::Notice, .notice = {kind, StopCause::NoSpeechService}};
}
// The event's detail stays empty. Tests that need one, such as an address or a load error, build
// the note themselves.
WatchNote Event(PageEventKind kind) { return {.kind = WatchNote::Kind::Event, .event = {kind, ""}}; }

TEST(KeeperStatus, FollowsTheNotes) {
  KeeperStatus status;
  ApplyKeeperNote(status, {.kind = WatchNote::Kind::Attached, .target = "page-1"}, "14:00");
  // StartCalled is enough for Running; the state does not wait for Started.
  ApplyKeeperNote(status, Event(PageEventKind::StartCalled), "14:00");
  EXPECT_EQ(status.state, KeeperStatus::State::Running);
  // One restart is told in two notes, the reload asked for and the page's return. The count goes
  // up with the second, so this pair makes it 1.
  ApplyKeeperNote(status, Reloaded(ReloadReason::Kind::Error, "network"), "15:02");
  ApplyKeeperNote(status, Restarted(ReloadReason::Kind::Error, "network"), "15:02");
  // A reload whose page never comes back is no restart.
  ApplyKeeperNote(status, Reload(WatchNote::Kind::EndingRenderer, ReloadReason::Kind::Hang), "15:03");
  ApplyKeeperNote(status, Reloaded(ReloadReason::Kind::Hang), "15:03");
  // Still 1: the hang brought an EndingRenderer and a Reloaded note but no Restarted.
  EXPECT_EQ(status.restarts, 1);
  ApplyKeeperNote(status, Reloaded(ReloadReason::Kind::Ended), "15:03");
  ApplyKeeperNote(status, Restarted(ReloadReason::Kind::Ended), "15:03");
  EXPECT_EQ(status.restarts, 2);
  EXPECT_EQ(status.lastStopTime, "15:03");
  // The Ended reason has no error code of its own and is written as "end", where an Error reason
  // gives its code. It replaces the earlier "network".
  EXPECT_EQ(status.lastStopReason, "end");
  // A problem alone, with no "stopped" notice, also sets Stopped, but the page's next start can
  // lift it.
  ApplyKeeperNote(status, {.kind = WatchNote::Kind::Problem, .error = "not-allowed"}, "15:04");
  EXPECT_EQ(status.state, KeeperStatus::State::Stopped);
  EXPECT_EQ(status.problem, "not-allowed");
  // The page starting again mends it.
  ApplyKeeperNote(status, Event(PageEventKind::Started), "15:05");
  EXPECT_EQ(status.state, KeeperStatus::State::Running);
  EXPECT_EQ(status.problem, "");
}

// The state is running only once the caption page's recognition has started: not while the
// watch waits to learn what the window shows, nor while it shows another address or a page that
// does not load, nor while it is brought back, until the caption page starts again.
TEST(KeeperStatus, SaysRunningOnlyWhileTheCaptionPageRecognizes) {
  using State = KeeperStatus::State;
  const WatchNote attached = {.kind = WatchNote::Kind::Attached, .target = "page-1"};
  const WatchNote left = {.kind = WatchNote::Kind::Event,
                           .event = {PageEventKind::Left, "https://login.test/sso"}};
  const WatchNote notLoaded = {.kind = WatchNote::Kind::Event,
                                .event = {PageEventKind::LoadFailed, "ERR_NAME_NOT_RESOLVED"}};
  // The reload and the page's return are separate notes, and neither is proof of recognition:
  // after both the state is still Elsewhere.
  const WatchNote bringBack = Reloaded(ReloadReason::Kind::Left);
  const WatchNote backAfterLeave = Restarted(ReloadReason::Kind::Left);
  // Each case plays its notes on a fresh status. In "brought back, the caption page not yet
  // recognizing", Started gives Running, the leave gives Elsewhere, and the two reload notes
  // change nothing; "back and recognizing" adds the StartCalled that makes it Running.
  const struct {
    const char* name;
    std::vector<WatchNote> notes;
    State state;
    // An empty value also checks clearing: in "another address after a problem" the earlier
    // "not-allowed" must be gone once the page has left.
    std::string problem;
  } cases[] = {
      {"watched, its document not yet known", {attached}, State::Starting, ""},
      {"a second window watched beside a running one",
       {attached, Event(PageEventKind::StartCalled), {.kind = WatchNote::Kind::Attached, .target = "page-2"}},
       State::Running, ""},
      {"an error page at once", {attached, notLoaded}, State::NotLoaded, "ERR_NAME_NOT_RESOLVED"},
      {"the server's error page after running",
       {attached, Event(PageEventKind::Started),
        {.kind = WatchNote::Kind::Event, .event = {PageEventKind::LoadFailed, "HTTP 404"}}},
       State::NotLoaded, "HTTP 404"},
      {"another address after running", {attached, Event(PageEventKind::Result), left}, State::Elsewhere, ""},
      {"another address after a problem",
       {attached, {.kind = WatchNote::Kind::Problem, .error = "not-allowed"}, left}, State::Elsewhere, ""},
      {"brought back, the caption page not yet recognizing",
       {attached, Event(PageEventKind::Started), left, bringBack, backAfterLeave}, State::Elsewhere, ""},
      {"brought back from an error page",
       {attached, notLoaded, Reloaded(ReloadReason::Kind::NotLoaded, "ERR_NAME_NOT_RESOLVED"),
        Restarted(ReloadReason::Kind::NotLoaded, "ERR_NAME_NOT_RESOLVED")},
       State::NotLoaded, "ERR_NAME_NOT_RESOLVED"},
      {"back and recognizing", {attached, left, bringBack, backAfterLeave, Event(PageEventKind::StartCalled)},
       State::Running, ""},
      {"a reload for an error while running",
       {attached, Event(PageEventKind::Started), Reloaded(ReloadReason::Kind::Error, "network")},
       State::Running, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KeeperStatus status;
    for (const WatchNote& note : c.notes) ApplyKeeperNote(status, note, "14:00");
    EXPECT_EQ(status.state, c.state);
    EXPECT_EQ(status.problem, c.problem);
    // The window's reader takes the new states back.
    EXPECT_EQ(ParseKeeperStatus(FormatKeeperStatus(status)), status);
  }
  KeeperStatus status;
  ApplyKeeperNote(status, left, "14:00");
  EXPECT_NE(FormatKeeperStatus(status).find("state=elsewhere\n"), std::string::npos);
  // Applied on top of Elsewhere, the failed load replaces that state. The expected text fixes the
  // order of the lines too, and shows that a failed load by itself counts no restart and records
  // no stop time or reason.
  ApplyKeeperNote(status, notLoaded, "14:00");
  EXPECT_NE(FormatKeeperStatus(status).find("state=not-loaded\nrestarts=0\nlast-stop-time=\n"
                                            "last-stop-reason=\nproblem=ERR_NAME_NOT_RESOLVED\n"),
            std::string::npos);
}

// A notice stands in the file, with its words for a person who reads it, until the next one.
TEST(KeeperStatus, NoticesStandInTheFileInTheirLanguage) {
  KeeperStatus status;
  ApplyKeeperNote(status, {.kind = WatchNote::Kind::Attached, .target = "page-1"}, "14:00");
  // The notice alone moves the state to Stopped and fills the last stop reason from its cause; no
  // Problem or reload note is needed.
  ApplyKeeperNote(status, Notice(CaptionsNotice::Kind::Stopped), "14:10");
  EXPECT_EQ(status.state, KeeperStatus::State::Stopped);
  EXPECT_EQ(status.lastStopReason, "no-speech-service");
  // The page trying again does not take a stop back; only "running again" does.
  ApplyKeeperNote(status, Event(PageEventKind::StartCalled), "14:11");
  EXPECT_EQ(status.notice->kind, CaptionsNotice::Kind::Stopped);
  EXPECT_EQ(status.state, KeeperStatus::State::Stopped);
  // The language changes only the title and text lines. The status does not hold it, so the
  // Japanese file must still read back equal, through the notice's kind and cause.
  const std::string file = FormatKeeperStatus(status, UiLanguage::Japanese);
  EXPECT_NE(file.find("notice=stopped\nnotice-cause=no-speech-service\nnotice-title=字幕が止まりました\n"
                      "notice-text=音声認識が失敗し続けています。"),
            std::string::npos)
      << file;
  EXPECT_EQ(ParseKeeperStatus(file), status);
  // The notice itself sets Running, with no page event after it.
  ApplyKeeperNote(status, Notice(CaptionsNotice::Kind::RunningAgain), "14:12");
  EXPECT_EQ(status.state, KeeperStatus::State::Running);
  EXPECT_EQ(ParseKeeperStatus(FormatKeeperStatus(status, UiLanguage::English)), status);
  EXPECT_NE(FormatKeeperStatus(status, UiLanguage::English).find("notice-title=Captions running again\n"),
            std::string::npos);
}

// After a "stopped" notice the file's state says stopped too, whatever the page does meanwhile
// (it starts again, reports a result before the rules tell "running again", is reloaded and
// comes back), until "running again" replaces the notice.
TEST(KeeperStatus, AStoppedNoticeKeepsTheStateStoppedUntilRunningAgain) {
  // Applied in this order to one status without a reset. Without the notice, StartCalled or
  // Started would turn the state to Running.
  const WatchNote meanwhile[] = {
      Event(PageEventKind::StartCalled), Event(PageEventKind::Started), Event(PageEventKind::Result),
      Event(PageEventKind::Ended), Event(PageEventKind::Loaded), Reloaded(ReloadReason::Kind::Ended),
      Restarted(ReloadReason::Kind::Ended), {.kind = WatchNote::Kind::Attached, .target = "page-2"},
  };
  // The stop has to hold whether or not recognition had ever started before it.
  for (KeeperStatus::State before : {KeeperStatus::State::Starting, KeeperStatus::State::Running}) {
    KeeperStatus status;
    status.state = before;
    ApplyKeeperNote(status, Notice(CaptionsNotice::Kind::Stopped), "14:10");
    // The file is checked after each note and not just after the last, so a state that flips for a
    // single note is caught.
    for (const WatchNote& note : meanwhile) {
      ApplyKeeperNote(status, note, "14:11");
      const std::string file = FormatKeeperStatus(status);
      EXPECT_NE(file.find("state=stopped\n"), std::string::npos) << file;
      EXPECT_NE(file.find("notice=stopped\n"), std::string::npos) << file;
    }
    // From either starting state the result is Running, and the "stopped" line gives way to
    // "running-again" with no problem left behind.
    ApplyKeeperNote(status, Notice(CaptionsNotice::Kind::RunningAgain), "14:12");
    const std::string file = FormatKeeperStatus(status);
    EXPECT_NE(file.find("state=running\n"), std::string::npos) << file;
    EXPECT_NE(file.find("notice=running-again\n"), std::string::npos) << file;
    EXPECT_EQ(status.problem, "");
  }
}

}  // namespace
}  // namespace rvx
