// Tests of the built RVX.exe: a copy in a folder of its own, an RVX.ini beside
// it in the system's code page, and a recorder in place of the browser.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "settings/auto_launch_settings.h"
#include "auto/legacy_page_url.h"
#include "core/browser_launch.h"
#include "platform/code_page.h"
#include "platform/file_io.h"
#include "testing/temporary_folder.h"
#include "testing/process_win32.h"
#include "platform/wide_text_win32.h"
#include "settings/settings_file.h"
#include "settings/settings_io.h"

namespace rvx {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

class ProgramWin32 : public ::testing::Test {
 protected:
  void SetUp() override {
    // A blank and Japanese letters in both folders must not split or garble a path.
    app = scratch.path() / fs::path(WideText("字幕 app"));
    browserFolder = scratch.path() / fs::path(WideText("ブラウザ"));
    fs::create_directories(app);
    fs::create_directories(browserFolder);
    fs::copy_file(RVX_PROGRAM, app / "RVX.exe");
    fs::copy_file(RVX_BROWSER_RECORDER, browserFolder / "chrome.exe");
    record = scratch.path() / "record.txt";
    SetEnvironmentVariableW(L"RVX_RECORD_FILE", record.wstring().c_str());
  }
  void TearDown() override { SetEnvironmentVariableW(L"RVX_RECORD_FILE", nullptr); }

  std::string Utf8(const fs::path& path) const { return Utf8Text(path.wstring()); }

  // Written as the earlier tool wrote it: in the ANSI code page, without a mark.
  void WriteSettings(const std::string& text) {
    ReplaceFileAtomically(Utf8(app / "RVX.ini"), AnsiCodePage().FromUtf8(text));
  }

  int RunAuto(std::string& errors) {
    // A file of its own for each run: Wine's desktop process, when a run starts it, inherits
    // that run's standard error and keeps it open, so a later run could not write the file again.
    const fs::path errorsPath = scratch.path() / ("stderr-" + std::to_string(++runs) + ".txt");
    ChildProcessWin32 program(QuotedArgument(Utf8(app / "RVX.exe")) + " -auto", Utf8(errorsPath));
    const int status = program.Wait(60000);
    errors = ReadFileIfExists(Utf8(errorsPath)).value_or("");
    return status;
  }

  TemporaryFolderForTests scratch;
  fs::path app, browserFolder, record;
  int runs = 0;
};

TEST_F(ProgramWin32, AutoStartsTheBrowserFromTheStoredSettingsAndSaysNothing) {
  WriteSettings("[Auto]\r\nGoogleChrome=" + Utf8(browserFolder / "chrome.exe") +
                "\r\nChromeWidth=640\r\nGASKey=キー \"x\"\r\nUseAppMode=1\r\nTranslate=1\r\n");
  std::string errors;
  EXPECT_EQ(RunAuto(errors), 0);
  EXPECT_EQ(errors, "");

  // What the Linux build passes for the same file and folder.
  const SettingsFile file(Utf8(app / "RVX.ini"));
  const AutoLaunchSettings settings = ReadAutoLaunchSettings(file, "");
  const std::string dataFolder = Utf8(app) + "\\";
  const std::vector<std::string> expected = ChromeArguments(
      BuildLegacyPageUrl(settings, ReadPageAddresses(file).textHost), true,
      BuildChromeArgs(LaunchVariant::Unattended, dataFolder, "640", "500", "100", "100"));

  const RecordedStart recorded = WaitForRecordedStart(record);
  ASSERT_FALSE(recorded.arguments.empty());
  EXPECT_EQ(std::vector<std::string>(recorded.arguments.begin() + 1, recorded.arguments.end()),
            expected);
  EXPECT_EQ(fs::path(WideText(recorded.folder)), browserFolder);
  EXPECT_FALSE(fs::exists(app / "Profile" / "lockfile"));
}

TEST_F(ProgramWin32, AFailedAutoStartIsReportedOnStandardErrorWithStatusOne) {
  const std::string missing = Utf8(browserFolder / "missing.exe");
  WriteSettings("[Auto]\r\nGoogleChrome=" + missing + "\r\n");
  std::string errors;
  EXPECT_EQ(RunAuto(errors), 1);
  EXPECT_THAT(errors, HasSubstr("RVX: Cannot start the browser \"" + missing + "\": "));
  EXPECT_FALSE(fs::exists(record));
}

// Waits at most `bound` for the file to hold the text.
bool FileGetsText(const fs::path& path, const std::string& text, std::chrono::milliseconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  for (;;) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    if (bytes.str().find(text) != std::string::npos) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    Sleep(20);
  }
}

TEST_F(ProgramWin32, AutoWithKeepRunningHandsTheBrowserItsPipeOnDescriptorsThreeAndFour) {
  fs::copy_file(RVX_FAKE_DEVTOOLS_BROWSER, browserFolder / "devtools.exe");
  const fs::path script = scratch.path() / "page.script";
  const fs::path browserLog = scratch.path() / "browser.log";
  std::ofstream(script) << "0 {\"event\":\"start()\"}\n2000 close\n";
  SetEnvironmentVariableW(L"RVX_FAKE_DEVTOOLS_SCRIPT", script.wstring().c_str());
  SetEnvironmentVariableW(L"RVX_FAKE_DEVTOOLS_LOG", browserLog.wstring().c_str());
  WriteSettings("[Auto]\r\nKeepRunning=1\r\nUseAppMode=1\r\nGoogleChrome=" +
                Utf8(browserFolder / "devtools.exe") + "\r\n");
  std::string errors;
  EXPECT_EQ(RunAuto(errors), 0);
  EXPECT_EQ(errors, "");
  // The fake browser found its pipe through _get_osfhandle(3) and (4) and completed the
  // exchange; when it quits, the keeper ends and says so.
  EXPECT_TRUE(FileGetsText(browserLog, "Runtime.callFunctionOn", std::chrono::seconds(20)));
  EXPECT_TRUE(FileGetsText(browserLog, "closed", std::chrono::seconds(20)));
  // The log, not the status file, is watched: a reader holding the status file open makes its
  // replacement wait.
  EXPECT_TRUE(FileGetsText(app / "RVX-captions.log", "browser ended", std::chrono::seconds(20)));
  Sleep(500);
  EXPECT_TRUE(FileGetsText(app / "RVX-captions.status", "state=ended", std::chrono::seconds(0)))
      << ReadFileIfExists(Utf8(app / "RVX-captions.status")).value_or("(none)");
  EXPECT_TRUE(FileGetsText(app / "RVX-captions.log", "page: start()", std::chrono::seconds(1)));
  SetEnvironmentVariableW(L"RVX_FAKE_DEVTOOLS_SCRIPT", nullptr);
  SetEnvironmentVariableW(L"RVX_FAKE_DEVTOOLS_LOG", nullptr);
}

TEST_F(ProgramWin32, AFailedStartThroughTheKeeperSaysWhatThePlainStartSays) {
  const std::string missing = Utf8(browserFolder / "missing.exe");
  std::vector<std::string> said;
  for (const char* keep : {"0", "1"}) {
    SCOPED_TRACE(keep);
    WriteSettings(std::string("[Auto]\r\nKeepRunning=") + keep + "\r\nGoogleChrome=" + missing +
                  "\r\n");
    std::string errors;
    EXPECT_EQ(RunAuto(errors), 1) << errors;
    said.push_back(errors);
  }
  EXPECT_EQ(said[1], said[0]);
}

}  // namespace
}  // namespace rvx
