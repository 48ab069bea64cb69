#include "platform/file_io.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "testing/file_size_limit.h"
#include "testing/temporary_folder.h"

namespace rvx {
namespace {
namespace fs = std::filesystem;
using ::testing::AllOf;
using ::testing::HasSubstr;

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string Bytes(const std::string& path) {
  std::ostringstream out;
  out << std::ifstream(path, std::ios::binary).rdbuf();
  return out.str();
}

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

TEST(ReplaceFileAtomically, ReplacesTheFileAndKeepsItsPermissions) {
  TemporaryFolderForTests folder;
  const std::string path = folder.File("RVX.ini");
  WriteBytes(path, "old content that is longer");
  ::chmod(path.c_str(), 0640);
  ReplaceFileAtomically(path, "new");
  EXPECT_EQ(Bytes(path), "new");
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"RVX.ini"});
}

TEST(ReplaceFileAtomically, CreatesMissingFolders) {
  TemporaryFolderForTests folder;
  const std::string path = folder.File(".config/RVX/RVX.ini");
  ReplaceFileAtomically(path, "[Form]\r\n");
  EXPECT_EQ(Bytes(path), "[Form]\r\n");
}

TEST(ReplaceFileAtomically, WritesThroughASymbolicLink) {
  TemporaryFolderForTests folder;
  fs::create_directory(folder.File("dotfiles"));
  WriteBytes(folder.File("dotfiles/RVX.ini"), "old");
  fs::create_symlink("dotfiles/RVX.ini", folder.File("RVX.ini"));
  ReplaceFileAtomically(folder.File("RVX.ini"), "new");
  EXPECT_TRUE(fs::is_symlink(folder.File("RVX.ini")));
  EXPECT_EQ(Bytes(folder.File("dotfiles/RVX.ini")), "new");
}

TEST(ReplaceFileAtomically, AFailedRenameLeavesNoTemporaryFile) {
  TemporaryFolderForTests folder;
  const std::string path = folder.File("RVX.ini");
  fs::create_directory(path);
  WriteBytes(folder.File("RVX.ini/keep"), "kept");
  EXPECT_THAT(ErrorOf([&] { ReplaceFileAtomically(path, "new"); }),
              AllOf(HasSubstr("Cannot save " + path), HasSubstr("Is a directory")));
  EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"RVX.ini"});
  EXPECT_EQ(Bytes(folder.File("RVX.ini/keep")), "kept");
}

TEST(ReplaceFileAtomically, AFolderThatCannotBeCreatedIsAnError) {
  TemporaryFolderForTests folder;
  WriteBytes(folder.File("RVX"), "a file where the folder should be");
  const std::string path = folder.File("RVX/RVX.ini");
  EXPECT_THAT(ErrorOf([&] { ReplaceFileAtomically(path, "new"); }), HasSubstr(path));
  EXPECT_EQ(Bytes(folder.File("RVX")), "a file where the folder should be");
}

TEST(ReplaceFileAtomically, AnUnwritableFolderLeavesTheOldFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  TemporaryFolderForTests folder;
  const std::string path = folder.File("RVX.ini");
  WriteBytes(path, "old");
  ::chmod(folder.path().c_str(), 0555);
  EXPECT_THAT(ErrorOf([&] { ReplaceFileAtomically(path, "new"); }),
              AllOf(HasSubstr(path), HasSubstr("Permission denied")));
  ::chmod(folder.path().c_str(), 0755);
  EXPECT_EQ(Bytes(path), "old");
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
  EXPECT_EQ(Bytes(path), "old");
  EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"RVX.ini"});
}

}  // namespace
}  // namespace rvx
