/*
 * Runs the report against real files in a temporary folder and compares the bytes it leaves there
 * with what was queued. Writing happens on the report's own thread, so the log cases put the
 * report in an inner block: its destructor joins the writer, and only then is the log complete
 * enough to check. The status case reads while the report still lives and relies on the wait in
 * Ended instead.
 */
#include "keeper/keeper_report.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <regex>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "testing/file_bytes.h"
#include "testing/temporary_folder.h"

namespace rvx {
namespace {

using std::chrono::seconds;

// The log's lines without their time stamps.
std::vector<std::string> LogLines(const std::string& log) {
  std::vector<std::string> lines;
  static const std::regex stamped(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d (.*))");
  std::size_t start = 0;
  // Only text closed by a newline counts as a line; a trailing fragment would be left out.
  for (std::size_t end; (end = log.find('\n', start)) != std::string::npos; start = end + 1) {
    std::smatch match;
    const std::string line = log.substr(start, end - start);
    // A line cut in the middle of its stamp gets a prefix that the callers' matchers reject, so a
    // bad cut can't pass unnoticed.
    lines.push_back(std::regex_match(line, match, stamped) ? match[1].str() : "unstamped: " + line);
  }
  return lines;
}

TEST(KeeperReport, KeepsTheNewestWholeLines) {
  EXPECT_EQ(KeepNewestLines("a\nbb\nccc\n", 100), "a\nbb\nccc\n");
  // The log is 9 bytes. For 7 the search starts at index 1, on the newline itself, so a tail that
  // fits exactly is kept whole; for 6 it starts at index 2, finds the newline at 4 and leaves 4
  // bytes.
  EXPECT_EQ(KeepNewestLines("a\nbb\nccc\n", 7), "bb\nccc\n");
  EXPECT_EQ(KeepNewestLines("a\nbb\nccc\n", 6), "ccc\n");
  EXPECT_EQ(KeepNewestLines("a\nbb\nccc\n", 3), "");
}

TEST(KeeperReport, AppendsToTheLogAndCutsItToItsNewerHalfPastItsBound) {
  TemporaryFolderForTests folder;
  const std::string dataFolder = folder.File("");
  WriteBytes(folder.File("RVX-captions.log"), "2026-01-01 10:00:00 from an earlier keeper\n");
  {
    KeeperReport report(dataFolder, 2000);
    report.Log("browser started");
  }
  EXPECT_THAT(LogLines(ReadBytes(folder.File("RVX-captions.log"))),
              testing::ElementsAre("from an earlier keeper", "browser started"));
  {
    KeeperReport report(dataFolder, 2000);
    // Each line takes 35 to 37 bytes with its stamp, over 7000 in all, so the 2000-byte bound is
    // passed, while 200 lines stay well below the queue's limit.
    for (int i = 0; i < 200; ++i) report.Log("reload: line " + std::to_string(i));
  }
  const std::string log = ReadBytes(folder.File("RVX-captions.log"));
  EXPECT_LE(log.size(), 2000u);
  const std::vector<std::string> lines = LogLines(log);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "reload: line 199");
  // The two lines of the first half must have been cut away, being the oldest.
  EXPECT_THAT(lines, testing::Each(testing::StartsWith("reload: line ")));
}

TEST(KeeperReport, WritesALineThatComesAgainInARowOnceWithItsCount) {
  const KeeperNote kStarted{.kind = KeeperNote::Kind::Event, .event = {PageEventKind::Started, ""}};
  TemporaryFolderForTests folder;
  {
    KeeperReport report(folder.File(""));
    for (int i = 0; i < 5000; ++i) report.Note(kStarted);
    // A different line makes the report write the pending count first; the last repeat has no
    // successor, so the destructor writes its count.
    report.Note({.kind = KeeperNote::Kind::Event, .event = {PageEventKind::Ended, ""}});
    report.Note(kStarted);
    report.Note(kStarted);
  }
  EXPECT_THAT(LogLines(ReadBytes(folder.File("RVX-captions.log"))),
              testing::ElementsAre("page: start", "(the line before came 4999 more times in a row)",
                                   "page: end", "page: start", "(the line before came 1 more time in a row)"));
}

TEST(KeeperReport, WritesTheStatusAndItsEnd) {
  TemporaryFolderForTests folder;
  KeeperReport report(folder.File(""));
  report.Note({.kind = KeeperNote::Kind::Attached, .target = "page-1"});
  report.Ended();
  // Ended returns once the status is on disk.
  const std::optional<KeeperStatus> status = ParseKeeperStatus(ReadBytes(folder.File("RVX-captions.status")));
  ASSERT_TRUE(status);
  EXPECT_EQ(status->state, KeeperStatus::State::Ended);
}

#ifndef _WIN32
// A log that cannot be written (here a pipe nobody reads, so the writer waits in its open) never
// holds up the keeper's notes, and every line that could not be kept is counted in the log.
TEST(KeeperReport, ALogThatCannotBeWrittenHoldsUpNothingAndLosesNoLineUntold) {
  TemporaryFolderForTests folder;
  const std::string logPath = folder.File("RVX-captions.log");
  ASSERT_EQ(mkfifo(logPath.c_str(), 0600), 0);
  std::string received;
  std::atomic<bool> done{false};
  std::thread reader;
  // Well above the 2000 lines that the queue holds, so some must be dropped while the writer is
  // stuck.
  constexpr int kNotes = 10000;
  {
    KeeperReport report(folder.File(""));
    // The number makes each line differ from the one before; equal lines would be folded into one
    // count.
    for (int i = 0; i < kNotes; ++i) report.Note({.kind = KeeperNote::Kind::Reloaded,
                   .reason = {ReloadReason::Kind::Error, std::to_string(i)}});
    // Every note returned although the writer is stuck: now let the log be read.
    reader = std::thread([&] {
      // Opening for writing too keeps a write end in place, so the pipe doesn't report its end
      // whenever the writer closes it between batches.
      const int fd = open(logPath.c_str(), O_RDWR | O_NONBLOCK);
      char buffer[65536];
      while (!done) {
        pollfd wait{fd, POLLIN, 0};
        poll(&wait, 1, 50);
        for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) received.append(buffer, got);
      }
      for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) received.append(buffer, got);
      close(fd);
    });
  }
  // Set only after the report is gone: all its output is in the pipe by then, and the reader's
  // last drain picks up the rest.
  done = true;
  reader.join();
  int written = 0;
  long lost = 0;
  for (const std::string& line : LogLines(received)) {
    if (line.rfind("reload: ", 0) == 0) ++written;
    const std::size_t count = line.find(" log lines were lost");
    if (count != std::string::npos) lost += std::stol(line.substr(0, count));
  }
  EXPECT_GT(lost, 0);
  EXPECT_EQ(written + lost, kNotes);
}
#endif

#ifdef _WIN32
// A log viewer holds the log open, sharing it for reading and writing but not for deleting: the
// log cannot be replaced (cut), yet every line is still appended.
TEST(KeeperReport, ALogAViewerHoldsOpenStillGetsEveryLine) {
  TemporaryFolderForTests folder;
  const std::string logPath = folder.File("RVX-captions.log");
  WriteBytes(logPath, "");
  const HANDLE viewer = CreateFileA(logPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(viewer, INVALID_HANDLE_VALUE);
  {
    // The 40 lines come to about 1430 bytes, so the 1000-byte bound forces an attempt to cut,
    // which fails and falls back to appending.
    KeeperReport report(folder.File(""), 1000);
    for (int i = 0; i < 40; ++i) report.Log("reload: line " + std::to_string(i));
  }
  CloseHandle(viewer);
  const std::vector<std::string> lines = LogLines(ReadBytes(logPath));
  ASSERT_EQ(lines.size(), 40u);
  EXPECT_EQ(lines.back(), "reload: line 39");
}
#endif

}  // namespace
}  // namespace rvx
