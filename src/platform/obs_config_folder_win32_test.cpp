/*
 * Checks that a portable folder wins over APPDATA, and that without both the result is empty. The
 * guards change the process's own environment and nest, the later one ending first.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

#include "platform/obs_config_folder.h"

namespace rvx {
namespace {

// APPDATA set (or unset) for one test, and put back as it was.
class AppDataForTest {
 public:
  explicit AppDataForTest(const wchar_t* value) {
    wchar_t saved[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(L"APPDATA", saved, MAX_PATH);
    // On success the length leaves out the terminating null.
    if (length > 0 && length < MAX_PATH) saved_ = std::wstring(saved, length);
    SetEnvironmentVariableW(L"APPDATA", value);
  }
  ~AppDataForTest() { SetEnvironmentVariableW(L"APPDATA", saved_ ? saved_->c_str() : nullptr); }

 private:
  std::optional<std::wstring> saved_;
};

TEST(ObsConfigFolderTest, PortableFolderThenAppData) {
  AppDataForTest appData(L"C:\\Users\\\u00FCser\\AppData\\Roaming");
  // U+00FC must come back as its two UTF-8 bytes, C3 BC; the second escape ends at the s, which is
  // no hex digit.
  EXPECT_EQ(ObsConfigFolder(""), "C:\\Users\\\xC3\xBCser\\AppData\\Roaming\\obs-studio");
  EXPECT_EQ(ObsConfigFolder("D:\\OBS\\config\\obs-studio"), "D:\\OBS\\config\\obs-studio");
  AppDataForTest none(nullptr);
  EXPECT_EQ(ObsConfigFolder(""), "");
}

}  // namespace
}  // namespace rvx
