/*
 * Round-trips statuses through FormatKeeperStatus and ParseKeeperStatus and compares them with the
 * struct's own equality, so a field lost on the way fails the test. Hand-written texts then show
 * what the parser skips and when it gives no status at all.
 */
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
  // The negative count and the reason with a control character fall back to their defaults, and
  // the unknown key and the line without "=" are skipped, so only the state remains.
  const std::optional<KeeperStatus> odd =
      ParseKeeperStatus("state=running\nrestarts=-4\nlast-stop-reason=\x01x\nextra=1\nnoequals\n");
  ASSERT_TRUE(odd);
  KeeperStatus running;
  running.state = KeeperStatus::State::Running;
  EXPECT_EQ(*odd, running);
  // Without a state it knows, the parser returns nothing rather than a default status.
  EXPECT_FALSE(ParseKeeperStatus("restarts=3\n"));
  EXPECT_FALSE(ParseKeeperStatus("state=flying\n"));
  // A good first line does not help: 14 + 5000 bytes is over the 4 KB limit.
  EXPECT_FALSE(ParseKeeperStatus("state=running\n" + std::string(5000, '#')));
}

// The transcript's name and why it stopped are the person's own text (a path in their script, the
// system's reason): read back whole, but a line never holds a control character.
TEST(KeeperStatus, TheTranscriptsNameAndWhyItStoppedReadBackWhole) {
  KeeperStatus status;
  status.state = KeeperStatus::State::Running;
  status.transcript = "RVX-captions_2027-01-04_07-05-09-2";
  EXPECT_EQ(ParseKeeperStatus(FormatKeeperStatus(status)), status);
  status.transcript.clear();
  status.transcriptStopped = "Cannot write to /home/ユーザー/字幕/RVX-captions_2027-01-04_07-05-09.vtt: No space left on device";
  EXPECT_EQ(ParseKeeperStatus(FormatKeeperStatus(status)), status);
  // Written as it stands, the line break would put "state=ended" on a line of its own; it comes
  // back as a space, so the state stays Running.
  status.transcriptStopped = "Cannot write\nstate=ended";
  const std::optional<KeeperStatus> back = ParseKeeperStatus(FormatKeeperStatus(status));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->state, KeeperStatus::State::Running);
  EXPECT_EQ(back->transcriptStopped, "Cannot write state=ended");
}

}  // namespace
}  // namespace rvx
