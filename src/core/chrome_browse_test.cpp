/*
 * Tests the dialog's start folder and file filter for both path styles. The file system is a pair
 * of string sets, handed to BrowseStartFolder as its two callbacks.
 */
#include "core/chrome_browse.h"

#include <gtest/gtest.h>

#include <set>

namespace rvx {
namespace {

// A file system that holds exactly the listed files and folders.
struct FakeFiles {
  std::set<std::string> files, folders;
  // The callback keeps a pointer to this object, so the FakeFiles must outlive it. Paths match as
  // exact text, so "/usr/bin" and "/usr/bin/" are different entries.
  PathTest isFile() const { return [this](const std::string& p) { return files.contains(p); }; }
  PathTest isFolder() const { return [this](const std::string& p) { return folders.contains(p); }; }
};

TEST(BrowseStartFolder, OpensInTheFolderOfAnExistingTypedFile) {
  const struct {
    PathStyle style;
    const char* typed;
    const char* folder;
  } cases[] = {
      {PathStyle::Windows, "D:\\Apps\\chrome.exe", "D:\\Apps\\"},
      {PathStyle::Windows, "D:chrome.exe", "D:"},
      {PathStyle::Windows, "chrome.exe", ""},
      {PathStyle::Posix, "/home/ana/bin/chromium", "/home/ana/bin/"},
      {PathStyle::Posix, "/chrome", "/"},
      {PathStyle::Posix, "chromium", ""},
  };
  for (const auto& c : cases) {
    // A standard folder exists for each style, so falling through to the standard list would
    // return it and fail the check, even where an empty folder is expected.
    FakeFiles files{{c.typed}, {"/usr/bin/", "C:\\Program Files\\Google\\Chrome\\Application\\"}};
    EXPECT_EQ(BrowseStartFolder(c.typed, c.style, files.isFile(), files.isFolder()), c.folder)
        << c.typed;
  }
}

TEST(BrowseStartFolder, OtherwiseOpensInTheFirstStandardFolderThatExists) {
  const std::string x86 = "C:\\Program Files (x86)\\Google\\Chrome\\Application\\";
  const std::string x64 = "C:\\Program Files\\Google\\Chrome\\Application\\";
  const struct {
    PathStyle style;
    std::set<std::string> folders;
    std::string expected;
  } cases[] = {
      {PathStyle::Windows, {x86, x64}, x86},
      {PathStyle::Windows, {x64}, x64},
      {PathStyle::Windows, {}, x64},
      {PathStyle::Posix, {"/usr/bin/", "/opt/google/chrome/"}, "/usr/bin/"},
      {PathStyle::Posix, {"/opt/google/chrome/"}, "/opt/google/chrome/"},
      {PathStyle::Posix, {}, "/opt/google/chrome/"},
  };
  // A folder, a missing file and an empty text name no file.
  for (const char* typed : {"/usr/bin", "/usr/bin/", "/nowhere/chrome", "D:\\Apps", ""}) {
    for (const auto& c : cases) {
      FakeFiles files{{}, c.folders};
      // These typed texts exist as folders but not as files, so they must not be taken as the
      // start folder. Neither equals a standard folder, which ends in a separator, so the expected
      // results stay unchanged.
      files.folders.insert({"/usr/bin", "D:\\Apps"});
      EXPECT_EQ(BrowseStartFolder(typed, c.style, files.isFile(), files.isFolder()), c.expected)
          << typed;
    }
  }
}

TEST(ChromeProgramFilter, ShowsOnlyThePlatformsBrowserPrograms) {
  EXPECT_EQ(ChromeProgramFilter(PathStyle::Windows).fileNames, std::vector<std::string>{"chrome.exe"});
  EXPECT_EQ(ChromeProgramFilter(PathStyle::Posix).fileNames,
            (std::vector<std::string>{"chrome", "google-chrome", "google-chrome-stable", "chromium",
                                      "chromium-browser"}));
}

}  // namespace
}  // namespace rvx
