// Reading and atomically replacing files with the Win32 calls.
#include "platform/file_io.h"

#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <thread>
#include <memory>
#include <string>

#include "core/system_failure.h"
#include "testing/temporary_folder.h"
#include "platform/wide_text_win32.h"

namespace rvx {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

TEST(FileIoWin32, ReadsAndReplacesWholeFilesInFoldersWithJapaneseNames) {
  TemporaryFolderForTests folder;
  const std::string path = Utf8Text((folder.path() / WideText("設定 フォルダ\\RVX.ini")).wstring());
  EXPECT_EQ(ReadFileIfExists(path), std::nullopt);
  ReplaceFileAtomically(path, std::string("a\0b\r\n", 5));
  EXPECT_EQ(ReadFileIfExists(path), std::string("a\0b\r\n", 5));
  ReplaceFileAtomically(path, "second");
  EXPECT_EQ(ReadFileIfExists(path), "second");
  EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(WideText(path)).parent_path()),
                          fs::directory_iterator()),
            1)
      << "a temporary file was left behind";
  EXPECT_THROW(ReadFileIfExists(folder.path().string()), std::runtime_error);
  const std::string parent = Utf8Text(fs::path(WideText(path)).parent_path().wstring());
  EXPECT_TRUE(IsExistingFile(path) && IsExistingFolder(parent));
  EXPECT_FALSE(IsExistingFolder(path) || IsExistingFile(parent) || IsExistingFile(path + "x"));
}

// A refusal names its step, its path and its cause for the window to word: a folder read as a
// file is told as a folder (Windows' own code says access is denied), a file another program holds
// without sharing by the system's code.
TEST(FileIoWin32, ARefusalNamesItsStepPathAndCause) {
  TemporaryFolderForTests folder;
  const std::string inPlace = (folder.path() / "設定 フォルダー").string();
  fs::create_directory(WidePath(inPlace));
  try {
    ReadFileIfExists(inPlace);
    ADD_FAILURE() << "a folder was read";
  } catch (const SystemFailure& failure) {
    EXPECT_EQ(failure.step, FailedStep::ReadFile);
    EXPECT_EQ(failure.path, inPlace);
    EXPECT_EQ(failure.cause, FailureCause::IsAFolder);
  }
  const std::string held = (folder.path() / "held.ini").string();
  ReplaceFileAtomically(held, "x");
  const HANDLE holder = CreateFileW(WidePath(held).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  try {
    ReadFileIfExists(held);
    ADD_FAILURE() << "a held file was read";
  } catch (const SystemFailure& failure) {
    EXPECT_EQ(failure.cause, FailureCause::SystemError);
    EXPECT_EQ(failure.codes, ErrorCodes::Windows);
    EXPECT_EQ(failure.code, ERROR_SHARING_VIOLATION);
  }
  CloseHandle(holder);
}

TEST(FileIoWin32, AFailedSaveKeepsTheOldFileAndSaysWhy) {
  TemporaryFolderForTests folder;
  const std::string path = folder.File("RVX.ini");
  ReplaceFileAtomically(path, "old");
  // Open in another program that shares it with no one (an editor, a backup tool).
  const HANDLE held = CreateFileW(WideText(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  try {
    ReplaceFileAtomically(path, "new");
    FAIL() << "the save succeeded";
  } catch (const std::runtime_error& error) {
    EXPECT_THAT(error.what(), StartsWith("Cannot save " + path + ": "));
  }
  CloseHandle(held);
  EXPECT_EQ(ReadFileIfExists(path), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

// A virus scanner or an editor has the file open for a moment, sharing reading
// and writing but not deleting: the save waits for it.
TEST(FileIoWin32, ASaveWaitsForAProgramThatHoldsTheFileForAMoment) {
  TemporaryFolderForTests folder;
  const std::string path = folder.File("RVX.ini");
  ReplaceFileAtomically(path, "old");
  const HANDLE held = CreateFileW(WideText(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  std::thread letGo([held] {
    Sleep(300);
    CloseHandle(held);
  });
  EXPECT_NO_THROW(ReplaceFileAtomically(path, "new"));
  letGo.join();
  EXPECT_EQ(ReadFileIfExists(path), "new");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

TEST(FileIoWin32, TheNewFileKeepsTheOldOnesAttributes) {
  TemporaryFolderForTests folder;
  const std::string path = folder.File("RVX.ini");
  ReplaceFileAtomically(path, "old");
  ASSERT_TRUE(SetFileAttributesW(WideText(path).c_str(), FILE_ATTRIBUTE_HIDDEN));
  ReplaceFileAtomically(path, "new");
  EXPECT_EQ(ReadFileIfExists(path), "new");
  EXPECT_TRUE(GetFileAttributesW(WideText(path).c_str()) & FILE_ATTRIBUTE_HIDDEN);
}

// A save killed midway leaves its temporary file; the next save removes the
// ones whose process has ended once they are ten minutes old, and no other.
TEST(FileIoWin32, LeftoverTemporariesOfEndedProcessesAreRemovedOnceTenMinutesOld) {
  TemporaryFolderForTests folder;
  const std::string ended = "4000000000";  // no process has this id
  const std::string running = std::to_string(GetCurrentProcessId());
  const struct {
    std::string name;
    int minutesOld;
    bool removed;
  } leftovers[] = {
      {"RVX.ini." + ended + ".0.tmp", 11, true},
      {"RVX.ini." + ended + ".1.tmp", 1, false},
      {"RVX.ini." + running + ".999.tmp", 11, false},
      {"Other.ini." + ended + ".0.tmp", 11, false},
      {"RVX.ini.notes.tmp", 11, false},
  };
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  for (const auto& leftover : leftovers) {
    const HANDLE file = CreateFileW(WideText(folder.File(leftover.name)).c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << leftover.name;
    ULARGE_INTEGER time{{now.dwLowDateTime, now.dwHighDateTime}};
    time.QuadPart -= static_cast<ULONGLONG>(leftover.minutesOld) * 60 * 10'000'000;
    const FILETIME written{time.LowPart, time.HighPart};
    SetFileTime(file, nullptr, nullptr, &written);
    CloseHandle(file);
  }
  ReplaceFileAtomically(folder.File("RVX.ini"), "new");
  for (const auto& leftover : leftovers)
    EXPECT_EQ(fs::exists(folder.path() / leftover.name), !leftover.removed) << leftover.name;
}

// Deeper than MAX_PATH (260 characters), a folder holds the settings as any
// other: neither the read nor the save takes it for a missing one.
TEST(FileIoWin32, AFolderDeeperThanMaxPathHoldsTheFileAsAnyOther) {
  TemporaryFolderForTests folder;
  std::string deep = folder.path().string();
  for (int level = 0; level < 6; ++level) deep += "\\" + std::string(50, static_cast<char>('a' + level));
  const std::string path = deep + "\\RVX.ini";
  ASSERT_GT(path.size(), 300u);
  EXPECT_EQ(ReadFileIfExists(path), std::nullopt);
  ReplaceFileAtomically(path, "deep");
  EXPECT_EQ(ReadFileIfExists(path), "deep");
  ReplaceFileAtomically(path, "deeper");
  EXPECT_EQ(ReadFileIfExists(path), "deeper");
}

// Windows itself (unlike Wine) refuses a path past MAX_PATH unless it has the
// extended-length form or the system allows long paths; RVX gives it that form.
TEST(WidePath, APathPastMaxPathTakesTheExtendedLengthForm) {
  EXPECT_EQ(WidePath("C:\\Tools\\RVX.ini"), L"C:\\Tools\\RVX.ini");
  const std::string deep = "\\" + std::string(150, 'a') + "\\" + std::string(150, 'b') + "\\RVX.ini";
  EXPECT_EQ(WidePath("C:" + deep), L"\\\\?\\C:" + WideText(deep));
  EXPECT_EQ(WidePath("C:/" + std::string(150, 'a') + "/" + std::string(150, 'b') + "/RVX.ini"),
            L"\\\\?\\C:" + WideText(deep));
  EXPECT_EQ(WidePath("\\\\server\\share" + deep), L"\\\\?\\UNC\\server\\share" + WideText(deep));
  EXPECT_EQ(WidePath("\\\\?\\C:" + deep), L"\\\\?\\C:" + WideText(deep));
}

TEST(FileIoWin32, AFileAboveTheLimitOrNotOnDiskIsRefusedWithPathAndReason) {
  TemporaryFolderForTests folder;
  const std::string path = folder.File("RVX.ini");
  ReplaceFileAtomically(path, "");
  fs::resize_file(fs::path(WideText(path)), kReadFileLimit);
  EXPECT_EQ(ReadFileIfExists(path)->size(), kReadFileLimit);
  fs::resize_file(fs::path(WideText(path)), kReadFileLimit + 1);
  try {
    ReadFileIfExists(path);
    FAIL() << "the oversized file was read";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()), "Cannot read " + path + ": larger than 16 MiB");
  }
  // A pipe would block the read until its writer sent something. Its name is this run's own.
  const std::string pipeName = "\\\\.\\pipe\\rvx-file-io-test-" + std::to_string(GetCurrentProcessId());
  const std::unique_ptr<void, decltype(&CloseHandle)> pipe(
      CreateNamedPipeW(WideText(pipeName).c_str(), PIPE_ACCESS_OUTBOUND | FILE_FLAG_FIRST_PIPE_INSTANCE,
                       PIPE_TYPE_BYTE, 1, 0, 0, 0, nullptr),
      &CloseHandle);
  ASSERT_NE(pipe.get(), INVALID_HANDLE_VALUE);
  try {
    ReadFileIfExists(pipeName);
    FAIL() << "the pipe was read";
  } catch (const std::runtime_error& error) {
    EXPECT_THAT(error.what(), HasSubstr("not a regular file"));
  }
}

// The keeper's own files with what another member of a shared folder may put in a file's place on
// Windows (no named pipe can be in a folder there): a folder is left alone with NotARegularFile
// saying so; a symbolic link, where the system lets the test make one, is neither read nor
// written through, and a write puts a file of its own in the link's place.
TEST(FileIoWin32, TheKeepersOwnFilesNeverGoThroughALinkAndLeaveAFolderAlone) {
  enum class Planted { Nothing, RegularFile, Folder, LinkToUsersFile };
  enum class Call { Read, Replace, Append };
  for (const Planted planted : {Planted::Nothing, Planted::RegularFile, Planted::Folder, Planted::LinkToUsersFile}) {
    for (const Call call : {Call::Read, Call::Replace, Call::Append}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(planted)) + ", call " + std::to_string(static_cast<int>(call)));
      TemporaryFolderForTests folder;
      const std::string path = folder.File("RVX-captions.status");
      const std::string users = folder.File("notes.txt");
      ReplaceFileAtomically(users, "the user's own words\n");
      if (planted == Planted::RegularFile) ReplaceFileAtomically(path, "written before\n");
      if (planted == Planted::Folder) fs::create_directory(WideText(path));
      if (planted == Planted::LinkToUsersFile &&
          (!CreateSymbolicLinkW(WideText(path).c_str(), WideText(users).c_str(),
                                SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) ||
           GetFileAttributesW(WideText(path).c_str()) == INVALID_FILE_ATTRIBUTES)) {
        // Without the privilege or developer mode; under Wine, whose CreateSymbolicLinkW says yes
        // and makes nothing.
        std::printf("no symbolic link can be made here: the link case is not run\n");
        continue;
      }
      const char* kind = planted == Planted::Folder ? "it is a folder"
                         : planted == Planted::LinkToUsersFile ? "it is a symbolic link" : "";
      const std::string before = planted == Planted::RegularFile ? "written before\n" : "";
      const auto act = [&]() -> std::optional<std::string> {
        if (call == Call::Read) return ReadOwnFileIfExists(path);
        const OwnFileWrite write = call == Call::Replace ? ReplaceOwnFile(path, "new\n") : AppendToOwnFile(path, "new\n");
        EXPECT_EQ(write == OwnFileWrite::LinkReplaced, planted == Planted::LinkToUsersFile);
        return std::nullopt;
      };
      const bool refused = planted == Planted::Folder || (planted == Planted::LinkToUsersFile && call == Call::Read);
      if (refused) {
        try {
          act();
          ADD_FAILURE() << "not refused";
        } catch (const NotARegularFile& error) {
          EXPECT_THAT(error.what(), ::testing::AllOf(HasSubstr(path), HasSubstr(kind), HasSubstr("left alone")));
        }
      } else if (call == Call::Read) {
        EXPECT_EQ(act(), planted == Planted::RegularFile ? std::optional<std::string>(before) : std::nullopt);
      } else {
        act();
        EXPECT_EQ(ReadFileIfExists(path), (call == Call::Append ? before : "") + "new\n");
        EXPECT_EQ(GetFileAttributesW(WideText(path).c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
      }
      EXPECT_EQ(ReadFileIfExists(users), "the user's own words\n");
      EXPECT_EQ(NonFileAt(path).has_value(), planted == Planted::Folder || (refused && planted != Planted::Nothing));
      if (planted == Planted::Folder) {
        EXPECT_TRUE(fs::is_directory(WideText(path)));
      }
    }
  }
}

// The transcript's files, in folders with Japanese names: folders made with their parents, a new
// file that never takes another's place, whole appends that replace nothing.
TEST(FileIoWin32, TranscriptFilesAreMadeNewAndGrownWithoutTakingAnyPlace) {
  TemporaryFolderForTests folder;
  const std::string transcripts = Utf8Text((folder.path() / WideText("字幕\\Transcripts")).wstring());
  CreatePrivateFolder(transcripts);
  CreatePrivateFolder(transcripts);  // there already: nothing to do
  EXPECT_TRUE(IsExistingFolder(transcripts));
  const std::string vtt = transcripts + "\\話.vtt";
  EXPECT_FALSE(AppendWholeToOwnFile(vtt, "cue\n\n"));
  EXPECT_FALSE(IsExistingFile(vtt));
  EXPECT_TRUE(CreateNewOwnFile(vtt, "WEBVTT\n\n"));
  EXPECT_FALSE(CreateNewOwnFile(vtt, "again\n"));
  EXPECT_TRUE(AppendWholeToOwnFile(vtt, "cue\n\n"));
  EXPECT_EQ(ReadFileIfExists(vtt), "WEBVTT\n\ncue\n\n");
  // A folder in a file's place is no file to make nor to grow, and stays.
  const std::string folderInPlace = transcripts + "\\a folder.srt";
  ASSERT_TRUE(CreateDirectoryW(WideText(folderInPlace).c_str(), nullptr));
  EXPECT_FALSE(CreateNewOwnFile(folderInPlace, "1\n"));
  EXPECT_THROW(AppendWholeToOwnFile(folderInPlace, "1\n"), NotARegularFile);
  EXPECT_TRUE(IsExistingFolder(folderInPlace));
  // A file in a folder's place is said to be there.
  try {
    CreatePrivateFolder(vtt);
    ADD_FAILURE() << "a folder was made in a file's place";
  } catch (const std::runtime_error& error) {
    EXPECT_THAT(error.what(), HasSubstr("Cannot create the folder " + vtt));
  }
  EXPECT_THROW(CreatePrivateFolder(vtt + "\\inside"), std::runtime_error);
}

}  // namespace
}  // namespace rvx
