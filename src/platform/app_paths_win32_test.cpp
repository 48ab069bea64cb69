// Where RVX keeps its data on Windows: beside the program when it may write there, else with the
// user's roaming data.
#include "platform/app_paths_win32.h"

#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "core/settings_folder_failure.h"
#include "platform/wide_text_win32.h"
#include "testing/temporary_folder.h"

namespace rvx {
namespace {

namespace fs = std::filesystem;
using ::testing::AllOf;
using ::testing::HasSubstr;

// APPDATA set (or unset) for one test, and put back as it was.
class AppDataForTests {
 public:
  explicit AppDataForTests(const std::optional<std::wstring>& value) {
    wchar_t saved[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(L"APPDATA", saved, MAX_PATH);
    if (length > 0 && length < MAX_PATH) saved_ = saved;
    SetEnvironmentVariableW(L"APPDATA", value ? value->c_str() : nullptr);
  }
  ~AppDataForTests() { SetEnvironmentVariableW(L"APPDATA", saved_ ? saved_->c_str() : nullptr); }
  AppDataForTests(const AppDataForTests&) = delete;
  AppDataForTests& operator=(const AppDataForTests&) = delete;

 private:
  std::optional<std::wstring> saved_;
};

std::string Utf8Folder(const fs::path& folder) { return Utf8Text(folder.wstring()) + "\\"; }

TEST(DataFolderWin32, BesideTheProgramWhenItsFolderTakesFilesElseInAppData) {
  TemporaryFolderForTests scratch;
  const fs::path program = scratch.path() / WideText("ポータブル RVX");
  const fs::path appData = scratch.path() / L"Roaming";
  fs::create_directories(program);
  // A folder that does not exist takes no files, as Program Files takes none from a user.
  const fs::path refusing = scratch.path() / L"refusing";
  const AppDataForTests environment(appData.wstring());

  EXPECT_EQ(DataFolderFor(program), Utf8Folder(program));
  EXPECT_EQ(DataFolderFor(refusing), Utf8Folder(appData / L"RVX"));
  EXPECT_TRUE(fs::is_empty(program)) << "the probe for a writable folder was left behind";
}

TEST(DataFolderWin32, WithoutAppDataAFolderThatTakesNoFilesIsAnError) {
  TemporaryFolderForTests scratch;
  const fs::path refusing = scratch.path() / L"refusing";
  const AppDataForTests environment(std::nullopt);
  try {
    DataFolderFor(refusing);
    ADD_FAILURE() << "no error";
  } catch (const NoSettingsFolder& error) {
    // The folder and the variable for the window's words; the English for -auto's stderr.
    EXPECT_EQ(error.programFolder, Utf8Text(refusing.wstring()));
    EXPECT_EQ(error.variable, "APPDATA");
    EXPECT_THAT(error.what(), AllOf(HasSubstr(Utf8Text(refusing.wstring())),
                                    HasSubstr("is not writable and APPDATA is not set")));
  }
}

}  // namespace
}  // namespace rvx
