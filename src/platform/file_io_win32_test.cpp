// Reading and atomically replacing files with the Win32 calls.
#include "platform/file_io.h"

#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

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

}  // namespace
}  // namespace rvx
