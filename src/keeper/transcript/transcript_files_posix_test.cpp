// The transcript's files on Linux: who may read them, a link in a file's place, a read-only folder,
// a full disk, a writer killed at any moment, and what ffmpeg reads of them.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "keeper/transcript/transcript_files.h"
#include "testing/exit_status_in_child.h"
#include "testing/ffmpeg_subtitles.h"
#include "testing/file_bytes.h"
#include "testing/private_mounts_posix.h"
#include "testing/temporary_folder.h"

namespace rvx::transcript {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

constexpr LocalTime kStart{2027, 1, 4, 7, 5, 9};
constexpr const char* kStem = "RVX-captions_2027-01-04_07-05-09";
constexpr int kSkip = 77;  // a child's status: the system allows no mounts of a test's own

// Cue n of a long script: one every 2 s, its text a sentence of a few words.
Cue ScriptCue(std::size_t n) {
  const Millis start = static_cast<Millis>(n) * 2000;
  return {start, start + 1500, {"sentence number " + std::to_string(n + 1) + " of a long stream", "and more"}};
}

// What the pair holds once the first `count` cues of the script are written.
std::string ExpectedVtt(std::size_t count) {
  std::string vtt = WebVttHeader(kStart, "en-US");
  for (std::size_t n = 0; n < count; ++n) vtt += WebVttCue(ScriptCue(n));
  return vtt;
}
std::string ExpectedSrt(std::size_t count) {
  std::string srt;
  for (std::size_t n = 0; n < count; ++n) srt += SrtCue(n + 1, ScriptCue(n));
  return srt;
}

mode_t ModeOf(const fs::path& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// A whole child's check: the first failure goes to standard error and makes the status 1.
#define CHILD_CHECK(condition, what)                                   \
  do {                                                                 \
    if (!(condition)) {                                                \
      std::fprintf(stderr, "child: %s (line %d)\n", what, __LINE__);   \
      return 1;                                                        \
    }                                                                  \
  } while (0)

void ExpectChildPassed(std::optional<int> status) {
  ASSERT_TRUE(status.has_value()) << "the child did not end by itself";
  if (*status == kSkip) GTEST_SKIP() << "no mount namespace of the test's own is allowed here";
  EXPECT_EQ(*status, 0) << "see the child's words above";
}

struct TranscriptFilesOnLinux : ::testing::Test {
  std::string Transcripts() const { return (folder.path() / "Transcripts").string(); }
  std::string Vtt() const { return Transcripts() + "/" + kStem + ".vtt"; }
  std::string Srt() const { return Transcripts() + "/" + kStem + ".srt"; }
  TranscriptPair Pair() const { return {Transcripts(), "", kStart, "en-US", 0}; }
  TemporaryFolderForTests folder;
};

TEST_F(TranscriptFilesOnLinux, TheFoldersMadeAndTheFilesAreForTheirOwnerOnly) {
  // With no umask to take bits away, the modes are the writer's own.
  const mode_t umask = ::umask(0);
  fs::create_directory(folder.path() / "shared");
  ::chmod((folder.path() / "shared").c_str(), 0755);
  const fs::path nested = folder.path() / "shared" / "new" / "Transcripts";
  TranscriptFiles files({nested.string(), "", kStart, "en-US", 0});
  files.Write({ScriptCue(0)}, 2000);
  ::umask(umask);
  EXPECT_EQ(files.Status().problem, "");
  EXPECT_EQ(ModeOf(folder.path() / "shared"), 0755u) << "a folder already there is left as it is";
  EXPECT_EQ(ModeOf(folder.path() / "shared" / "new"), 0700u);
  EXPECT_EQ(ModeOf(nested), 0700u);
  EXPECT_EQ(ModeOf(nested / (std::string(kStem) + ".vtt")), 0600u);
  EXPECT_EQ(ModeOf(nested / (std::string(kStem) + ".srt")), 0600u);
}

TEST_F(TranscriptFilesOnLinux, ALinkInAFilesPlaceIsNeverWrittenThroughAndStopsTheTranscript) {
  TranscriptFiles files(Pair());
  files.Write({ScriptCue(0)}, 2000);
  const std::string users = folder.File("users-notes.txt");
  WriteBytes(users, "the user's own words\n");
  fs::remove(Vtt());
  fs::create_symlink(users, Vtt());
  files.Write({ScriptCue(1)}, 4000);
  EXPECT_THAT(files.Status().problem, HasSubstr(Vtt() + ": it is a symbolic link"));
  EXPECT_EQ(ReadBytes(users), "the user's own words\n");
  // The other file of the pair goes on.
  EXPECT_EQ(ReadBytes(Srt()), ExpectedSrt(2));
  fs::remove(Vtt());
  files.Write({}, 4000 + TranscriptFiles::kRetryInterval);
  EXPECT_EQ(files.Status().problem, "");
  EXPECT_EQ(ReadBytes(Vtt()), WebVttHeader(kStart, "en-US") + WebVttCue(ScriptCue(1)));
}

TEST_F(TranscriptFilesOnLinux, AReadOnlyFolderStopsTheTranscriptAndWritingResumesWhereItStopped) {
  // Root ignores a folder's modes: a read-only mount stops everyone.
  ExpectChildPassed(testing::ExitStatusInChild(
      [&] {
        if (!testing::EnterPrivateMounts()) return kSkip;
        TranscriptFiles files(Pair());
        files.Write({ScriptCue(0)}, 2000);
        CHILD_CHECK(files.Status().problem.empty(), "the pair was not made");
        if (!testing::MakeReadOnly(Transcripts())) return kSkip;
        files.Write({ScriptCue(1)}, 4000);
        const std::string problem = files.Status().problem;
        CHILD_CHECK(problem.find("Cannot write to " + Vtt() + ": Read-only file system") != std::string::npos,
                    problem.c_str());
        files.Write({ScriptCue(2)}, 6000);
        CHILD_CHECK(testing::Unmount(Transcripts()), "cannot unmount");
        files.Write({ScriptCue(3)}, 4000 + TranscriptFiles::kRetryInterval);
        CHILD_CHECK(files.Status().problem.empty(), files.Status().problem.c_str());
        CHILD_CHECK(ReadBytes(Vtt()) == ExpectedVtt(4), "the WebVTT file lacks cues");
        CHILD_CHECK(ReadBytes(Srt()) == ExpectedSrt(4), "the SRT file lacks cues");
        return 0;
      },
      std::chrono::seconds(30)));
}

TEST_F(TranscriptFilesOnLinux, AFullDiskLeavesWholeCuesAndWritingResumesWhenThereIsRoom) {
  ExpectChildPassed(testing::ExitStatusInChild(
      [&] {
        if (!testing::EnterPrivateMounts()) return kSkip;
        fs::create_directory(Transcripts());
        if (!testing::MountSmallDisk(Transcripts(), 64 * 1024)) return kSkip;
        // Most of the disk taken by another file.
        const std::string filler = Transcripts() + "/filler";
        WriteBytes(filler, std::string(40 * 1024, 'x'));
        TranscriptFiles files(Pair());
        std::size_t closed = 0;
        Millis now = 0;
        while (files.Status().problem.empty() && closed < 1000) {
          now = ScriptCue(closed).end;
          files.Write({ScriptCue(closed++)}, now);
        }
        const std::string problem = files.Status().problem;
        CHILD_CHECK(problem.find("No space left on device") != std::string::npos, problem.c_str());
        // Each file ends with a whole cue, none half-written.
        const std::string vtt = ReadBytes(Vtt());
        const std::string srt = ReadBytes(Srt());
        CHILD_CHECK(vtt.ends_with("\n\n") && ExpectedVtt(closed).starts_with(vtt), "the WebVTT file holds half a cue");
        CHILD_CHECK(srt.empty() || (srt.ends_with("\n\n") && ExpectedSrt(closed).starts_with(srt)),
                    "the SRT file holds half a cue");
        // The captions go on meanwhile; then the other file makes room.
        for (int more = 0; more < 3; ++more) {
          now = ScriptCue(closed).end;
          files.Write({ScriptCue(closed++)}, now);
        }
        fs::remove(filler);
        files.Write({}, now + TranscriptFiles::kRetryInterval);
        CHILD_CHECK(files.Status().problem.empty(), files.Status().problem.c_str());
        CHILD_CHECK(ReadBytes(Vtt()) == ExpectedVtt(closed), "the WebVTT file lacks cues after the disk had room");
        CHILD_CHECK(ReadBytes(Srt()) == ExpectedSrt(closed), "the SRT file lacks cues after the disk had room");
        return 0;
      },
      std::chrono::seconds(30)));
}

TEST_F(TranscriptFilesOnLinux, AWriterKilledAtAnyMomentLeavesFilesThatParseWithTheirCuesInOrder) {
  if (!testing::FfmpegInstalled()) GTEST_SKIP() << testing::kNoFfmpeg;
  // The child writes cue after cue as fast as it can; it is killed once its file has grown past a
  // size, so at a moment nobody chose, between two cues or inside one's write.
  const std::size_t killAt[] = {300, 5'000, 40'000, 120'000, 250'000};
  for (const std::size_t size : killAt) {
    SCOPED_TRACE("killed past " + std::to_string(size) + " bytes");
    fs::remove_all(Transcripts());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      TranscriptFiles files(Pair());
      for (std::size_t n = 0; n < 100'000; ++n) files.Write({ScriptCue(n)}, ScriptCue(n).end);
      ::_exit(3);
    }
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::error_code error;
    while (fs::file_size(Vtt(), error) < size || error) {
      if (std::chrono::steady_clock::now() > giveUp) break;
      std::this_thread::yield();
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended before it was killed";

    const std::string vtt = ReadBytes(Vtt());
    const std::string srt = ReadBytes(Srt());
    ASSERT_GE(vtt.size(), size);
    // What is there is what the writer wrote, in order, nothing twice and nothing else.
    const std::size_t cues = (vtt.size() / WebVttCue(ScriptCue(0)).size()) + 2;
    EXPECT_TRUE(ExpectedVtt(cues).starts_with(vtt));
    EXPECT_TRUE(ExpectedSrt(cues).starts_with(srt));
    // Every whole cue is read (each block ends in a blank line; the WebVTT file's signature and
    // note are two more), and at most the start of one more.
    auto blocks = [](const std::string& text) {
      std::size_t count = 0;
      for (std::size_t at = text.find("\n\n"); at != std::string::npos; at = text.find("\n\n", at + 2)) ++count;
      return count;
    };
    const std::pair<std::string, std::size_t> files[] = {{Vtt(), blocks(vtt) - 2}, {Srt(), blocks(srt)}};
    for (const auto& [file, wholeCues] : files) {
      int parsed = 0;
      const std::string read = testing::FfmpegAsSrt(file, parsed);
      EXPECT_EQ(parsed, 0) << file << ": " << read.substr(0, 500);
      EXPECT_GE(testing::SrtTimingLines(read), wholeCues) << file;
      EXPECT_LE(testing::SrtTimingLines(read), wholeCues + 1) << file;
    }
  }
}

TEST_F(TranscriptFilesOnLinux, AFileCutAnywhereInItsLastCueStillParsesWithTheCuesBefore) {
  if (!testing::FfmpegInstalled()) GTEST_SKIP() << testing::kNoFfmpeg;
  // What a kill between the two page-sized steps of one cue's write would leave.
  fs::create_directory(Transcripts());
  for (const bool webVtt : {true, false}) {
    const std::string whole = webVtt ? ExpectedVtt(3) : ExpectedSrt(3);
    const std::string before = webVtt ? ExpectedVtt(2) : ExpectedSrt(2);
    const std::string file = webVtt ? Vtt() : Srt();
    for (std::size_t cut = before.size(); cut < whole.size(); cut += 3) {
      SCOPED_TRACE(file + " cut after " + std::to_string(cut) + " bytes");
      WriteBytes(file, whole.substr(0, cut));
      int parsed = 0;
      const std::string read = testing::FfmpegAsSrt(file, parsed);
      EXPECT_EQ(parsed, 0) << read.substr(0, 500);
      EXPECT_GE(testing::SrtTimingLines(read), 2u) << read.substr(0, 500);
      EXPECT_THAT(read, HasSubstr("sentence number 2 of a long stream"));
    }
  }
}

}  // namespace
}  // namespace rvx::transcript
