#include "platform/file_io.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>

#include "testing/child_process.h"
#include "testing/exit_status_in_child.h"
#include "testing/file_bytes.h"
#include "testing/file_size_limit.h"
#include "testing/planted_file_posix.h"
#include "testing/temporary_folder.h"

namespace rvx {
namespace {
namespace fs = std::filesystem;
using ::testing::AllOf;
using ::testing::HasSubstr;

// Everything in the folder: a save that fails must leave no temporary file.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

template <typename Action>
std::string ErrorOf(Action action) {
  try {
    action();
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return "no error";
}

TEST(ReadFileIfExists, ReadsAllBytesOrNothingForAnAbsentFile) {
  TemporaryFolderForTests folder;
  const std::string path = folder.File("RVX.ini");
  EXPECT_FALSE(ReadFileIfExists(path).has_value());
  std::string bytes(200000, 'x');
  bytes[7] = '\0';
  bytes.back() = '\xFF';
  WriteBytes(path, bytes);
  EXPECT_EQ(ReadFileIfExists(path), bytes);
}

// The name's bytes reach the system as they are, so a name that is not UTF-8
// is found; a folder is no file and a file no folder.
TEST(ExistingFileOrFolder, TellsFilesFromFoldersByTheNamesBytes) {
  TemporaryFolderForTests folder;
  const std::string file = folder.File("chrom\xE9");
  const std::string missing = folder.File("missing");
  WriteBytes(file, "x");
  EXPECT_TRUE(IsExistingFile(file));
  EXPECT_FALSE(IsExistingFolder(file));
  EXPECT_TRUE(IsExistingFolder(folder.path().string()));
  EXPECT_FALSE(IsExistingFile(folder.path().string()));
  EXPECT_FALSE(IsExistingFile(missing) || IsExistingFolder(missing));
}

TEST(ReadFileIfExists, AFileThatCannotBeReadIsAnErrorWithPathAndReason) {
  TemporaryFolderForTests folder;
  const std::string directory = folder.File("RVX.ini");
  fs::create_directory(directory);
  EXPECT_THAT(ErrorOf([&] { ReadFileIfExists(directory); }),
              AllOf(HasSubstr(directory), HasSubstr("Is a directory")));
  WriteBytes(folder.File("file"), "x");
  const std::string underFile = folder.File("file") + "/RVX.ini";
  EXPECT_THAT(ErrorOf([&] { ReadFileIfExists(underFile); }),
              AllOf(HasSubstr(underFile), HasSubstr("Not a directory")));
}

// A reader stuck opening a FIFO waits for a writer: after a while this opens it for writing, so
// such a reader wakes up and the test fails instead of hanging.
class FifoWriterAfterAWhile {
 public:
  explicit FifoWriterAfterAWhile(const std::string& fifo)
      : thread_([this, fifo] {
          std::unique_lock lock(mutex_);
          if (ended_.wait_for(lock, std::chrono::seconds(5), [this] { return done_; })) return;
          while (!done_) {
            lock.unlock();
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            lock.lock();
          }
        }) {}
  ~FifoWriterAfterAWhile() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    ended_.notify_one();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable ended_;
  bool done_ = false;
  std::thread thread_;
};

TEST(ReadFileIfExists, AnythingButARegularFileIsRefusedAtOnce) {
  TemporaryFolderForTests folder;
  const std::string fifo = folder.File("RVX.ini");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {fifo, std::string("/dev/null")}) {
    SCOPED_TRACE(path);
    FifoWriterAfterAWhile unblock(fifo);
    EXPECT_THAT(ErrorOf([&] { ReadFileIfExists(path); }),
                AllOf(HasSubstr(path), HasSubstr("not a regular file")));
  }
}

TEST(ReadFileIfExists, AFileAboveTheLimitIsRefusedWithPathAndLimit) {
  TemporaryFolderForTests folder;
  const std::string path = folder.File("RVX.ini");
  WriteBytes(path, "");
  fs::resize_file(path, kReadFileLimit);
  EXPECT_EQ(ReadFileIfExists(path)->size(), kReadFileLimit);
  fs::resize_file(path, kReadFileLimit + 1);
  EXPECT_EQ(ErrorOf([&] { ReadFileIfExists(path); }),
            "Cannot read " + path + ": larger than 16 MiB");
}

TEST(ReplaceFileAtomically, ReplacesTheFileAndKeepsItsPermissions) {
  TemporaryFolderForTests folder;
  const std::string path = folder.File("RVX.ini");
  WriteBytes(path, "old content that is longer");
  ::chmod(path.c_str(), 0640);
  ReplaceFileAtomically(path, "new");
  EXPECT_EQ(ReadBytes(path), "new");
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"RVX.ini"});
}

TEST(ReplaceFileAtomically, ANewFileIsForItsOwnerOnlyWhateverTheUmask) {
  TemporaryFolderForTests folder;
  const std::string path = folder.File("RVX.ini");
  const mode_t savedMask = ::umask(0);
  ReplaceFileAtomically(path, "[Settings]\r\nGASKey=secret\r\n");
  ::umask(savedMask);
  EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

// Saves "new" over `path` as another user, in a forked child: 0 when the save went through, 1 when
// it failed, 2 when the child could not become that user.
int SaveAsUser(const std::string& path, uid_t user, gid_t group, std::vector<gid_t> groups = {}) {
  return testing::ExitStatusInChild(
             [&] {
               if (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(group) != 0 ||
                   ::setuid(user) != 0)
                 return 2;
               try {
                 ReplaceFileAtomically(path, "new");
               } catch (const std::runtime_error&) {
                 return 1;
               }
               return 0;
             },
             std::chrono::seconds(30))
      .value_or(-1);
}

TEST(ReplaceFileAtomically, KeepsTheOwnerAndGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to someone else";
  TemporaryFolderForTests folder;
  const std::string path = folder.File("RVX.ini");
  WriteBytes(path, "old");
  ASSERT_EQ(::chown(path.c_str(), 12345, 23456), 0);
  ::chmod(path.c_str(), 0604);
  ReplaceFileAtomically(path, "new");
  struct stat saved {};
  ASSERT_EQ(::stat(path.c_str(), &saved), 0);
  EXPECT_EQ(saved.st_uid, 12345u);
  EXPECT_EQ(saved.st_gid, 23456u);
  EXPECT_EQ(saved.st_mode & 07777, 0604u);
  EXPECT_EQ(ReadBytes(path), "new");
}

TEST(ReplaceFileAtomically, SomeoneElsesFileBecomesTheSaversOwnWithTheSameMode) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to save as another user";
  TemporaryFolderForTests folder;
  ::chmod(folder.path().c_str(), 0777);
  const std::string path = folder.File("RVX.ini");
  WriteBytes(path, "old");
  ::chmod(path.c_str(), 0644);
  // A user other than the file's owner, who may write into the folder but not give files away.
  EXPECT_EQ(SaveAsUser(path, 12345, 23456), 0);
  struct stat saved {};
  ASSERT_EQ(::stat(path.c_str(), &saved), 0);
  EXPECT_EQ(saved.st_uid, 12345u);
  EXPECT_EQ(saved.st_mode & 07777, 0644u);
  EXPECT_EQ(ReadBytes(path), "new");
}

TEST(ReplaceFileAtomically, ATeamMatesSaveKeepsTheTeamsGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to save as another user";
  constexpr uid_t kOwner = 12345, kTeamMate = 12346;
  constexpr gid_t kTeam = 23457, kTeamMatesOwnGroup = 23458;
  TemporaryFolderForTests folder;
  ASSERT_EQ(::chown(folder.path().c_str(), 0, kTeam), 0);
  ::chmod(folder.path().c_str(), 0770);
  const std::string path = folder.File("RVX.ini");
  WriteBytes(path, "old");
  ASSERT_EQ(::chown(path.c_str(), kOwner, kTeam), 0);
  ::chmod(path.c_str(), 0660);
  EXPECT_EQ(SaveAsUser(path, kTeamMate, kTeamMatesOwnGroup, {kTeam}), 0);
  struct stat saved {};
  ASSERT_EQ(::stat(path.c_str(), &saved), 0);
  EXPECT_EQ(saved.st_uid, kTeamMate);
  EXPECT_EQ(saved.st_gid, kTeam);
  EXPECT_EQ(saved.st_mode & 07777, 0660u);
  EXPECT_EQ(ReadBytes(path), "new");
}

// The process id of a process that has ended.
pid_t EndedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

// Only old leftovers go: a young file may belong to a save whose process this one cannot see (in
// another PID namespace), under an id that has ended here.
TEST(ReplaceFileAtomically, RemovesOldTemporaryFilesThatEndedSavesOfTheSameFileLeft) {
  TemporaryFolderForTests folder;
  const std::string ended = std::to_string(EndedProcess());
  const std::string running = std::to_string(::getppid());
  const std::vector<std::string> keptOld{".RVX.ini." + running + ".0.tmp",
                                         ".RVX.ini.bak." + ended + ".0.tmp",
                                         ".RVX.ini." + ended + ".tmp", ".RVX.ini." + ended + ".0.txt",
                                         "RVX.ini." + ended + ".0.tmp"};
  const std::vector<std::string> removed{".RVX.ini." + ended + ".0.tmp",
                                         ".RVX.ini." + ended + ".17.tmp"};
  const auto elevenMinutesAgo = fs::file_time_type::clock::now() - std::chrono::minutes(11);
  for (const auto* names : {&keptOld, &removed})
    for (const std::string& name : *names) {
      WriteBytes(folder.File(name), "x");
      fs::last_write_time(folder.File(name), elevenMinutesAgo);
    }
  const std::string young = ".RVX.ini." + ended + ".3.tmp";
  WriteBytes(folder.File(young), "x");
  fs::last_write_time(folder.File(young),
                      fs::file_time_type::clock::now() - std::chrono::minutes(9));
  std::vector<std::string> kept = keptOld;
  kept.push_back(young);
  ReplaceFileAtomically(folder.File("RVX.ini"), "new");
  std::vector<std::string> expected = kept;
  expected.push_back("RVX.ini");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Names(folder.path()), expected);
}

// A saver killed at random points, 200 times: the file is always one whole content, and a later
// save clears what the killed ones left.
TEST(ReplaceFileAtomically, ASaveKilledAtAnyPointLeavesTheOldOrTheNewFile) {
  TemporaryFolderForTests folder;
  const std::string path = folder.File("RVX.ini");
  std::string first = "[Settings]\r\n", second = "[Settings]\r\n";
  for (int i = 0; i < 300; ++i) first += "First" + std::to_string(i) + "=1\r\n";
  for (int i = 0; i < 500; ++i) second += "Second" + std::to_string(i) + "=22\r\n";
  WriteBytes(path, first);
  const std::string saver = testing::HelperFolder() + "rvx-save-loop";
  const unsigned seed = std::random_device()();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> microseconds(0, 10000);
  int changed = 0;
  for (int round = 0; round < 200; ++round) {
    const std::string old = ReadBytes(path);
    const std::string& other = old == first ? second : first;
    {
      testing::ChildProcess saving({saver, path, other, old});
      ASSERT_EQ(saving.ReadLine(std::chrono::seconds(30)), "ready");
      std::this_thread::sleep_for(std::chrono::microseconds(microseconds(random)));
    }  // killed here
    const std::string bytes = ReadBytes(path);
    ASSERT_TRUE(bytes == first || bytes == second)
        << "round " << round << ": " << bytes.size() << " bytes";
    changed += bytes != old;
  }
  EXPECT_GT(changed, 0) << "the saver never got to save";
  // Ten minutes later, the next save clears what the killed ones left.
  for (const auto& entry : fs::directory_iterator(folder.path()))
    fs::last_write_time(entry.path(), fs::file_time_type::clock::now() - std::chrono::minutes(11));
  ReplaceFileAtomically(path, first);
  EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"RVX.ini"});
}

TEST(ReplaceFileAtomically, CreatesMissingFolders) {
  TemporaryFolderForTests folder;
  const std::string path = folder.File(".config/RVX/RVX.ini");
  ReplaceFileAtomically(path, "[Form]\r\n");
  EXPECT_EQ(ReadBytes(path), "[Form]\r\n");
}

// The link stays and what it points to is saved, whether that exists yet or not; a target whose
// folder is missing (on a drive that is not mounted) is an error that names it.
TEST(ReplaceFileAtomically, WritesThroughASymbolicLink) {
  const struct {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // link, then what it points to
    std::string saved;  // the file that holds the new content; empty: the save fails
  } cases[] = {
      {"to a file", {{"RVX.ini", "dotfiles/RVX.ini"}}, "dotfiles/RVX.ini"},
      {"to a link", {{"RVX.ini", "link"}, {"link", "dotfiles/RVX.ini"}}, "dotfiles/RVX.ini"},
      {"to a missing file", {{"RVX.ini", "dotfiles/new.ini"}}, "dotfiles/new.ini"},
      {"absolute, to a missing file", {{"RVX.ini", "@/dotfiles/new.ini"}}, "dotfiles/new.ini"},
      {"to a missing folder", {{"RVX.ini", "unmounted/drive/RVX.ini"}}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryFolderForTests folder;
    fs::create_directory(folder.File("dotfiles"));
    WriteBytes(folder.File("dotfiles/RVX.ini"), "old");
    for (auto [link, target] : c.links) {
      if (target.starts_with('@')) target = folder.path().string() + target.substr(1);
      fs::create_symlink(target, folder.File(link));
    }
    const std::string error = ErrorOf([&] { ReplaceFileAtomically(folder.File("RVX.ini"), "new"); });
    EXPECT_TRUE(fs::is_symlink(folder.File("RVX.ini")));
    if (c.saved.empty()) {
      EXPECT_THAT(error, AllOf(HasSubstr(folder.File("RVX.ini")),
                               HasSubstr(folder.File("unmounted/drive/RVX.ini")),
                               HasSubstr("No such file or directory")));
      EXPECT_FALSE(fs::exists(folder.File("unmounted")));
      EXPECT_EQ(ReadBytes(folder.File("dotfiles/RVX.ini")), "old");
    } else {
      EXPECT_EQ(error, "no error");
      EXPECT_EQ(ReadBytes(folder.File(c.saved)), "new");
      EXPECT_EQ(Names(folder.File("dotfiles")).size(), c.saved == "dotfiles/RVX.ini" ? 1u : 2u);
    }
  }
}

TEST(ReplaceFileAtomically, AFailedRenameLeavesNoTemporaryFile) {
  TemporaryFolderForTests folder;
  const std::string path = folder.File("RVX.ini");
  fs::create_directory(path);
  WriteBytes(folder.File("RVX.ini/keep"), "kept");
  EXPECT_THAT(ErrorOf([&] { ReplaceFileAtomically(path, "new"); }),
              AllOf(HasSubstr("Cannot save " + path), HasSubstr("Is a directory")));
  EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"RVX.ini"});
  EXPECT_EQ(ReadBytes(folder.File("RVX.ini/keep")), "kept");
}

TEST(ReplaceFileAtomically, AFolderThatCannotBeCreatedIsAnError) {
  TemporaryFolderForTests folder;
  WriteBytes(folder.File("RVX"), "a file where the folder should be");
  const std::string path = folder.File("RVX/RVX.ini");
  EXPECT_THAT(ErrorOf([&] { ReplaceFileAtomically(path, "new"); }), HasSubstr(path));
  EXPECT_EQ(ReadBytes(folder.File("RVX")), "a file where the folder should be");
}

// The error of a save run by a user who owns nothing here (uid and gid 12345), or "no error".
std::string ErrorOfSaveByAnotherUser(const std::string& path, const std::string& bytes) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
    const std::string error = ::setgroups(0, nullptr) != 0 || ::setresgid(12345, 12345, 12345) != 0 ||
                                      ::setresuid(12345, 12345, 12345) != 0
                                  ? "cannot become another user"
                                  : ErrorOf([&] { ReplaceFileAtomically(path, bytes); });
    const ssize_t written = ::write(pipeEnds[1], error.data(), error.size());
    ::_exit(written == static_cast<ssize_t>(error.size()) ? 0 : 1);
  }
  ::close(pipeEnds[1]);
  std::string error;
  char chunk[256];
  for (ssize_t got; (got = ::read(pipeEnds[0], chunk, sizeof chunk)) > 0;) error.append(chunk, got);
  ::close(pipeEnds[0]);
  ::waitpid(child, nullptr, 0);
  return error;
}

// Root writes anywhere, so the save runs as a user the folder does not let in; a user who is not
// root cannot become another one and only meets the folder's mode.
TEST(ReplaceFileAtomically, AnUnwritableFolderLeavesTheOldFile) {
  TemporaryFolderForTests folder;
  const std::string path = folder.File("RVX.ini");
  WriteBytes(path, "old");
  ::chmod(folder.path().c_str(), 0555);
  const std::string error = ::geteuid() == 0 ? ErrorOfSaveByAnotherUser(path, "new")
                                             : ErrorOf([&] { ReplaceFileAtomically(path, "new"); });
  ::chmod(folder.path().c_str(), 0700);
  EXPECT_THAT(error, AllOf(HasSubstr("Cannot save " + path), HasSubstr("Permission denied")));
  EXPECT_EQ(ReadBytes(path), "old");
  EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"RVX.ini"});
}

TEST(ReplaceFileAtomically, AWriteThatFailsMidwayLeavesTheOldFile) {
  TemporaryFolderForTests folder;
  const std::string path = folder.File("RVX.ini");
  WriteBytes(path, "old");
  std::string error;
  {
    FileSizeLimitForTests limit(100);
    error = ErrorOf([&] { ReplaceFileAtomically(path, std::string(1000, 'n')); });
  }
  EXPECT_THAT(error, AllOf(HasSubstr("Cannot save " + path), HasSubstr("File too large")));
  EXPECT_EQ(ReadBytes(path), "old");
  EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"RVX.ini"});
}

// A bare file name is saved in the current folder, with no temporary file left there.
TEST(ReplaceFileAtomically, ANameWithoutAFolderIsSavedInTheCurrentFolder) {
  TemporaryFolderForTests folder;
  const fs::path original = fs::current_path();
  fs::current_path(folder.path());
  const std::string error = ErrorOf([] { ReplaceFileAtomically("RVX.ini", "new"); });
  fs::current_path(original);
  EXPECT_EQ(error, "no error");
  EXPECT_EQ(ReadBytes(folder.File("RVX.ini")), "new");
  EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"RVX.ini"});
}

// Every temporary name this process could take is held by another file: the save gives up with
// the reason instead of trying for ever, and touches none of them.
TEST(ReplaceFileAtomically, RunningOutOfTemporaryNamesIsAnErrorThatLeavesTheOldFile) {
  TemporaryFolderForTests folder;
  const std::string path = folder.File("RVX.ini");
  WriteBytes(path, "old");
  const std::string pid = std::to_string(::getpid());
  // The counter of this process's saves is small here; 2000 names cover it and the tries.
  for (int counter = 0; counter < 2000; ++counter)
    WriteBytes(folder.File(".RVX.ini." + pid + "." + std::to_string(counter) + ".tmp"), "");
  EXPECT_EQ(ErrorOf([&] { ReplaceFileAtomically(path, "new"); }), "Cannot save " + path + ": File exists");
  EXPECT_EQ(ReadBytes(path), "old");
  EXPECT_EQ(Names(folder.path()).size(), 2001u);
}

// The keeper's own files in a folder that others write to, with each thing another member may put
// in a file's place: a regular file or nothing is read, replaced and appended to; a link is never
// read nor written through, and a write puts a regular file of the owner's only in its place (its
// target's mode not taken); anything else is left alone, NotARegularFile saying what it is. No
// call waits on a named pipe (one that did would hang here until the test's time limit).
TEST(OwnFile, NeverGoesThroughALinkNorWaitsOnAPipe) {
  enum class Call { Read, Replace, Append };
  for (const Planted planted : kEveryPlanted) {
    for (const Call call : {Call::Read, Call::Replace, Call::Append}) {
      SCOPED_TRACE(std::string(PlantedName(planted)) + ", call " + std::to_string(static_cast<int>(call)));
      TemporaryFolderForTests folder;
      const PlantedFile file(planted, folder.File(""), "RVX-captions.status");
      const std::string kind = PlantedKind(planted);
      const bool regular = planted == Planted::RegularFile;
      const std::string before = regular ? PlantedFile::kRegularBytes : "";
      if (call == Call::Read) {
        if (kind.empty()) {
          EXPECT_EQ(ReadOwnFileIfExists(file.path()),
                    regular ? std::optional<std::string>(before) : std::nullopt);
        } else {
          EXPECT_THROW(ReadOwnFileIfExists(file.path()), NotARegularFile);
          EXPECT_THAT(ErrorOf([&] { ReadOwnFileIfExists(file.path()); }),
                      AllOf(HasSubstr("Cannot read " + file.path()), HasSubstr("it is " + kind),
                            HasSubstr("left alone"), HasSubstr("Remove it")));
        }
      } else {
        const auto write = [&] {
          return call == Call::Replace ? ReplaceOwnFile(file.path(), "new\n") : AppendToOwnFile(file.path(), "new\n");
        };
        if (!kind.empty() && !IsLink(planted)) {
          EXPECT_THAT(ErrorOf(write), AllOf(HasSubstr(file.path()), HasSubstr("it is " + kind), HasSubstr("left alone")));
          EXPECT_THROW(write(), NotARegularFile);
          EXPECT_TRUE(file.StillThere());
          EXPECT_EQ(file.ReadFromPipe(), "");
        } else {
          EXPECT_EQ(write(), IsLink(planted) ? OwnFileWrite::LinkReplaced : OwnFileWrite::Written);
          const std::string after = (call == Call::Append ? before : "") + "new\n";
          // A file of the user's keeps its mode; a new one, also in a link's place, is the owner's only.
          EXPECT_TRUE(file.RegularFileWith(after, regular ? 0640 : 0600));
        }
      }
      EXPECT_TRUE(file.UsersFilesUntouched());
      EXPECT_EQ(NonFileAt(file.path()).value_or(""),
                call == Call::Read || (!kind.empty() && !IsLink(planted)) ? kind : "");
    }
  }
}

// The transcript's files: a new file never takes the place of anything, and an append to one
// never goes through a link nor replaces it (the file was built up and must not start afresh unseen).
TEST(OwnFile, ANewFileTakesNoPlaceAndAWholeAppendReplacesNothingButAppendsToARegularFile) {
  for (const Planted planted : kEveryPlanted) {
    SCOPED_TRACE(PlantedName(planted));
    {
      TemporaryFolderForTests folder;
      const PlantedFile file(planted, folder.File(""), "captions.vtt");
      const mode_t umask = ::umask(0);
      const bool created = CreateNewOwnFile(file.path(), "new\n");
      ::umask(umask);
      EXPECT_EQ(created, planted == Planted::Nothing);
      if (planted == Planted::Nothing) EXPECT_TRUE(file.RegularFileWith("new\n", 0600));
      if (planted == Planted::RegularFile) EXPECT_TRUE(file.RegularFileWith(PlantedFile::kRegularBytes, 0640));
      EXPECT_TRUE(file.UsersFilesUntouched());
    }
    {
      TemporaryFolderForTests folder;
      const PlantedFile file(planted, folder.File(""), "captions.vtt");
      const std::string kind = PlantedKind(planted);
      if (planted == Planted::Nothing) {
        EXPECT_FALSE(AppendWholeToOwnFile(file.path(), "more\n"));
        EXPECT_FALSE(NonFileAt(file.path()) || IsExistingFile(file.path()));
      } else if (planted == Planted::RegularFile) {
        EXPECT_TRUE(AppendWholeToOwnFile(file.path(), "more\n"));
        EXPECT_TRUE(file.RegularFileWith(std::string(PlantedFile::kRegularBytes) + "more\n", 0640));
      } else {
        EXPECT_THAT(ErrorOf([&] { AppendWholeToOwnFile(file.path(), "more\n"); }),
                    AllOf(HasSubstr("Cannot write to " + file.path()), HasSubstr("it is " + kind)));
        EXPECT_THROW(AppendWholeToOwnFile(file.path(), "more\n"), NotARegularFile);
        EXPECT_EQ(NonFileAt(file.path()).value_or(""), kind);
        EXPECT_EQ(file.ReadFromPipe(), "");
      }
      EXPECT_TRUE(file.UsersFilesUntouched());
    }
  }
}

TEST(OwnFile, AWholeAppendThatFailsMidwayLeavesTheFileAsItWas) {
  TemporaryFolderForTests folder;
  const std::string path = folder.File("captions.srt");
  ASSERT_TRUE(CreateNewOwnFile(path, "1\nwhole cue\n\n"));
  std::string error;
  {
    FileSizeLimitForTests limit(100);  // the way a full disk stops a write midway
    error = ErrorOf([&] { AppendWholeToOwnFile(path, "2\n" + std::string(200, 'x') + "\n\n"); });
  }
  EXPECT_THAT(error, AllOf(HasSubstr("Cannot write to " + path), HasSubstr("File too large")));
  EXPECT_EQ(ReadBytes(path), "1\nwhole cue\n\n");
}

TEST(CreatePrivateFolder, MakesMissingFoldersForTheirOwnerAndRefusesAFileInTheirPlace) {
  TemporaryFolderForTests folder;
  const mode_t umask = ::umask(0);
  CreatePrivateFolder(folder.File("a/b/c"));
  CreatePrivateFolder(folder.File("a/b/c"));  // there already: nothing to do
  ::umask(umask);
  for (const char* made : {"a", "a/b", "a/b/c"}) {
    struct stat info;
    ASSERT_EQ(::stat(folder.File(made).c_str(), &info), 0) << made;
    EXPECT_EQ(info.st_mode & 07777, 0700u) << made;
  }
  WriteBytes(folder.File("file"), "");
  EXPECT_THAT(ErrorOf([&] { CreatePrivateFolder(folder.File("file")); }),
              AllOf(HasSubstr("Cannot create the folder " + folder.File("file")), HasSubstr("no folder")));
  EXPECT_THAT(ErrorOf([&] { CreatePrivateFolder(folder.File("file/inside")); }),
              HasSubstr("Cannot create the folder " + folder.File("file")));
}

}  // namespace
}  // namespace rvx
