#include "keeper/report/report_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "testing/planted_file_posix.h"
#endif

#include "testing/file_bytes.h"
#include "testing/temporary_folder.h"

namespace rvx {
namespace {

using std::chrono::seconds;
using ::testing::AllOf;
using ::testing::HasSubstr;

// The log's lines without their time stamps.
std::vector<std::string> LogLines(const std::string& log) {
  std::vector<std::string> lines;
  static const std::regex stamped(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d (.*))");
  std::size_t start = 0;
  for (std::size_t end; (end = log.find('\n', start)) != std::string::npos; start = end + 1) {
    std::smatch match;
    const std::string line = log.substr(start, end - start);
    lines.push_back(std::regex_match(line, match, stamped) ? match[1].str() : "unstamped: " + line);
  }
  return lines;
}

TEST(ReportWriter, KeepsTheNewestWholeLines) {
  EXPECT_EQ(KeepNewestLines("a\nbb\nccc\n", 100), "a\nbb\nccc\n");
  EXPECT_EQ(KeepNewestLines("a\nbb\nccc\n", 7), "bb\nccc\n");
  EXPECT_EQ(KeepNewestLines("a\nbb\nccc\n", 6), "ccc\n");
  EXPECT_EQ(KeepNewestLines("a\nbb\nccc\n", 3), "");
}

TEST(ReportWriter, AppendsToTheLogAndCutsItToItsNewerHalfPastItsBound) {
  TemporaryFolderForTests folder;
  const std::string dataFolder = folder.File("");
  WriteBytes(folder.File("RVX-captions.log"), "2026-01-01 10:00:00 from an earlier keeper\n");
  {
    ReportWriter report(dataFolder, 2000);
    report.Log("browser started");
  }
  EXPECT_THAT(LogLines(ReadBytes(folder.File("RVX-captions.log"))),
              testing::ElementsAre("from an earlier keeper", "browser started"));
  {
    ReportWriter report(dataFolder, 2000);
    for (int i = 0; i < 200; ++i) report.Log("reload: line " + std::to_string(i));
  }
  const std::string log = ReadBytes(folder.File("RVX-captions.log"));
  EXPECT_LE(log.size(), 2000u);
  const std::vector<std::string> lines = LogLines(log);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "reload: line 199");
  EXPECT_THAT(lines, testing::Each(testing::StartsWith("reload: line ")));
}

TEST(ReportWriter, WritesALineThatComesAgainInARowOnceWithItsCount) {
  const WatchNote kStarted{.kind = WatchNote::Kind::Event, .event = {PageEventKind::Started, ""}};
  TemporaryFolderForTests folder;
  {
    ReportWriter report(folder.File(""));
    for (int i = 0; i < 5000; ++i) report.Note(kStarted);
    report.Note({.kind = WatchNote::Kind::Event, .event = {PageEventKind::Ended, ""}});
    report.Note(kStarted);
    report.Note(kStarted);
  }
  EXPECT_THAT(LogLines(ReadBytes(folder.File("RVX-captions.log"))),
              testing::ElementsAre("page: start", "(the line before came 4999 more times in a row)",
                                   "page: end", "page: start", "(the line before came 1 more time in a row)"));
}

TEST(ReportWriter, WritesTheStatusAndItsEnd) {
  TemporaryFolderForTests folder;
  ReportWriter report(folder.File(""));
  report.Note({.kind = WatchNote::Kind::Attached, .target = "page-1"});
  report.Ended();
  // Ended returns once the status is on disk.
  const std::optional<KeeperStatus> status = ParseKeeperStatus(ReadBytes(folder.File("RVX-captions.status")));
  ASSERT_TRUE(status);
  EXPECT_EQ(status->state, KeeperStatus::State::Ended);
}

#ifndef _WIN32
// A log that cannot be written (here a folder in its place, which the keeper leaves alone, until
// it is removed) never holds up the keeper's notes, and every line that could not be kept is
// counted in the log.
TEST(ReportWriter, ALogThatCannotBeWrittenHoldsUpNothingAndLosesNoLineUntold) {
  TemporaryFolderForTests folder;
  const std::string logPath = folder.File("RVX-captions.log");
  ASSERT_TRUE(std::filesystem::create_directory(logPath));
  constexpr int kNotes = 10000;
  {
    ReportWriter report(folder.File(""));
    for (int i = 0; i < kNotes; ++i) report.Note({.kind = WatchNote::Kind::Reloaded,
                   .reason = {ReloadReason::Kind::Error, std::to_string(i)}});
    std::filesystem::remove(logPath);
    report.Log("the log is back");
  }
  // The last line may have found the queue full too.
  int written = 0;
  long lost = 0;
  for (const std::string& line : LogLines(ReadBytes(logPath))) {
    if (line.rfind("reload: ", 0) == 0 || line == "the log is back") ++written;
    const std::size_t count = line.find(" log lines were lost");
    if (count != std::string::npos) lost += std::stol(line.substr(0, count));
  }
  EXPECT_GT(lost, 0);
  EXPECT_EQ(written + lost, kNotes + 1);
}

// A log that cannot be written waits for the next line (or the end) to tell what it lost: the
// writer does not try again and again in the meantime, which would hold a processor for as long
// as the log stays unwritable.
TEST(ReportWriter, ALogThatCannotBeWrittenIsNotTriedAgainAndAgain) {
  TemporaryFolderForTests folder;
  const std::string logPath = folder.File("RVX-captions.log");
  ASSERT_TRUE(std::filesystem::create_directory(logPath));
  ReportWriter report(folder.File(""));
  report.Log("lost, as the log is a folder");
  const auto processorTime = [] {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return std::chrono::seconds(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           std::chrono::microseconds(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
  };
  // Only the writer's thread works here while the test sleeps: a writer that keeps trying holds
  // a processor for most of the half second, one that waits for the next line takes next to none.
  const auto before = processorTime();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_LT(processorTime() - before, std::chrono::milliseconds(100));
}

// The status and the log with what another member of a shared data folder may put in their
// place: nothing is written through a link (a link is replaced by a file of the keeper's own, and
// the log says so), a named pipe or folder is left alone with a line in the log, and nothing
// waits on a pipe (the end comes within its bound).
TEST(ReportWriter, NeverWritesThroughALinkNorWaitsOnAPipeInItsFilesPlace) {
  for (const char* name : {"RVX-captions.status", "RVX-captions.log"}) {
    for (const Planted planted : kEveryPlanted) {
      SCOPED_TRACE(std::string(name) + " is " + PlantedName(planted));
      TemporaryFolderForTests folder;
      const PlantedFile file(planted, folder.File(""), name);
      {
        ReportWriter report(folder.File(""));
        report.Log("browser started");
        report.Note({.kind = WatchNote::Kind::Attached, .target = "page-1"});
        report.Ended();
      }
      EXPECT_TRUE(file.UsersFilesUntouched());
      EXPECT_EQ(file.ReadFromPipe(), "");
      const bool isStatus = name == std::string("RVX-captions.status");
      const bool leftAlone = !PlantedKind(planted).empty() && !IsLink(planted);
      if (leftAlone) {
        EXPECT_TRUE(file.StillThere());
        if (isStatus) {
          EXPECT_THAT(ReadBytes(folder.File("RVX-captions.log")),
                      AllOf(HasSubstr("status not written: Cannot save " + file.path() + ": it is " +
                                      PlantedKind(planted)),
                            HasSubstr("browser started")));
        }
        continue;
      }
      const std::string status = ReadBytes(folder.File("RVX-captions.status"));
      EXPECT_THAT(status, HasSubstr("state=ended"));
      const std::string log = ReadBytes(folder.File("RVX-captions.log"));
      EXPECT_THAT(log, HasSubstr("browser started"));
      EXPECT_EQ(log.find(" was a link to another file") != std::string::npos, IsLink(planted)) << log;
      if (IsLink(planted)) {
        EXPECT_THAT(log, HasSubstr(std::string(name) + " was a link to another file"));
      }
    }
  }
}

// A log linked to a large file of the user's: the cut past the bound would have halved that file.
TEST(ReportWriter, ALogLinkedToALargeFileOfTheUsersDoesNotCutIt) {
  TemporaryFolderForTests folder;
  const std::string large = folder.File("large.txt");
  std::string bytes;
  while (bytes.size() < 300 * 1024) bytes += "a line of the user's own that stays as it is\n";
  WriteBytes(large, bytes);
  ASSERT_EQ(symlink(large.c_str(), folder.File("RVX-captions.log").c_str()), 0);
  {
    ReportWriter report(folder.File(""));
    report.Log("browser started");
  }
  EXPECT_EQ(ReadBytes(large), bytes);
  EXPECT_THAT(LogLines(ReadBytes(folder.File("RVX-captions.log"))),
              testing::ElementsAre("browser started", testing::StartsWith("RVX-captions.log was a link")));
}
#endif

#ifdef _WIN32
// A log viewer holds the log open, sharing it for reading and writing but not for deleting: the
// log cannot be replaced (cut), yet every line is still appended.
TEST(ReportWriter, ALogAViewerHoldsOpenStillGetsEveryLine) {
  TemporaryFolderForTests folder;
  const std::string logPath = folder.File("RVX-captions.log");
  WriteBytes(logPath, "");
  const HANDLE viewer = CreateFileA(logPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(viewer, INVALID_HANDLE_VALUE);
  {
    ReportWriter report(folder.File(""), 1000);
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
