// RVX.exe as a user meets it: unpacked from the zip into a folder whose path
// holds blanks and Japanese letters (packaging/windows/zip_test.sh), with a
// recorder standing in for the browser.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/code_page.h"
#include "platform/file_io.h"
#include "platform/wide_text_win32.h"
#include "testing/child_process.h"
#include "testing/process_win32.h"

namespace rvx {
namespace {

namespace fs = std::filesystem;

fs::path UnpackedFolder() {
  wchar_t folder[MAX_PATH];
  const DWORD length = GetEnvironmentVariableW(L"RVX_UNPACKED_ZIP", folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH)
    throw std::runtime_error("RVX_UNPACKED_ZIP names no folder; run this through zip_test.sh");
  return fs::path(folder);
}

std::string Utf8(const fs::path& path) { return Utf8Text(path.wstring()); }

class UnpackedZip : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove(folder / "RVX.ini");
    record = folder / "record.txt";
    SetEnvironmentVariableW(L"RVX_RECORD_FILE", record.wstring().c_str());
  }
  void TearDown() override { SetEnvironmentVariableW(L"RVX_RECORD_FILE", nullptr); }

  // Written as a user's earlier copy would have left it: in the ANSI code page.
  void WriteSettings(const std::string& text) {
    ReplaceFileAtomically(Utf8(folder / "RVX.ini"), AnsiCodePage().FromUtf8(text));
  }

  const fs::path folder = UnpackedFolder();
  fs::path record;
};

TEST_F(UnpackedZip, TheWindowOpensAndSavesItsSettingsBesideTheProgram) {
  // Past its first run, so the window itself is the first to show.
  WriteSettings("[Settings]\r\nFirst=1\r\n");
  testing::ChildProcess program({Utf8(folder / "RVX.exe")});
  HWND window = nullptr;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!window && std::chrono::steady_clock::now() < until) {
    window = ShownWindowOf(static_cast<DWORD>(program.id()));
    if (!window) Sleep(50);
  }
  ASSERT_NE(window, nullptr) << "RVX.exe in " << Utf8(folder) << " showed no window";
  PostMessageW(window, WM_CLOSE, 0, 0);
  ASSERT_TRUE(program.Exited(std::chrono::seconds(30)));
  ASSERT_EQ(program.ExitStatus(), 0);
  // Closing saves: the window's place is stored in the file beside the program.
  const std::string saved = AnsiCodePage().ToUtf8(ReadFileIfExists(Utf8(folder / "RVX.ini")).value_or(""));
  EXPECT_NE(saved.find("[Form]"), std::string::npos) << saved;
  EXPECT_NE(saved.find("GoogleChrome="), std::string::npos) << saved;
}

TEST_F(UnpackedZip, AutoStartsTheStoredBrowserOnTheCaptionPage) {
  const fs::path browserFolder = folder / fs::path(WideText("ブラウザ 1"));
  fs::create_directories(browserFolder);
  fs::copy_file(RVX_BROWSER_RECORDER, browserFolder / "chrome.exe", fs::copy_options::overwrite_existing);
  WriteSettings("[Auto]\r\nGoogleChrome=" + Utf8(browserFolder / "chrome.exe") + "\r\n");

  testing::ChildProcess program({Utf8(folder / "RVX.exe"), "-auto"});
  ASSERT_TRUE(program.Exited(std::chrono::seconds(60)));
  EXPECT_EQ(program.ExitStatus(), 0);
  const RecordedStart recorded = WaitForRecordedStart(record);
  EXPECT_EQ(fs::path(WideText(recorded.folder)), browserFolder);
  std::string arguments;
  for (const std::string& argument : recorded.arguments) arguments += argument + "\n";
  EXPECT_NE(arguments.find("pikorukaText/text.html"), std::string::npos) << arguments;
  EXPECT_NE(arguments.find("--user-data-dir=" + Utf8(folder) + "\\Profile"), std::string::npos) << arguments;
}

}  // namespace
}  // namespace rvx
