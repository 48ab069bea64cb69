// Tests of the built RVX.exe: a copy in a folder of its own, an RVX.ini beside
// it in the system's code page, and a recorder in place of the browser.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/page_addresses.h"
#include "platform/code_page.h"
#include "platform/file_io.h"
#include "platform/wide_text_win32.h"
#include "testing/child_process.h"
#include "testing/file_bytes.h"
#include "testing/placeholder_warning.h"
#include "testing/process_win32.h"
#include "testing/temporary_folder.h"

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

  // Written in the system's ANSI code page without a mark, the form RVX keeps.
  void WriteSettings(const std::string& text) {
    ReplaceFileAtomically(Utf8(app / "RVX.ini"), AnsiCodePage().FromUtf8(text));
  }

  int RunAuto(std::string& errors) {
    // A file of its own for each run: Wine's desktop process, when a run starts it, inherits
    // that run's standard error and keeps it open, so a later run could not write the file again.
    const fs::path errorsPath = scratch.path() / ("stderr-" + std::to_string(++runs) + ".txt");
    testing::ChildProcess program({Utf8(app / "RVX.exe"), "-auto"}, Utf8(errorsPath));
    const int status = program.Exited(std::chrono::seconds(60)) ? program.ExitStatus() : -1;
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
  EXPECT_EQ(rvx::WithoutPlaceholderWarning(errors), "");

  // What the Linux build passes for the same file and folder.
  const std::vector<std::string> expected{
      "--app=https://" + PageAddresses{}.textHost +
          "/pikorukaText/text.html?recog=ja&trans=en&bgcolor=Lightgreen&size=20&weight=900"
          "&color=White&st_color=Red&st_width=2&speech_text_font=MS GOTHIC&v_align=Bottom"
          "&trans_text_font=MS GOTHIC&gas_key=キー \"x\"",
      "--disable-features=CalculateNativeWinOcclusion",
      "--disable-extensions",
      "--disable-gpu",
      "--content-shell-hide-toolbar",
      "--content-shell",
      "--user-data-dir=" + Utf8(app) + "\\Profile",
      "--window-size=640,500",
      "--window-position=100,100",
      "--disable-backgrounding-occluded-windows",
      "--disable-renderer-backgrounding",
      "--disable-background-timer-throttling"};

  const RecordedStart recorded = WaitForRecordedStart(record);
  ASSERT_FALSE(recorded.arguments.empty());
  EXPECT_EQ(std::vector<std::string>(recorded.arguments.begin() + 1, recorded.arguments.end()),
            expected);
  EXPECT_EQ(fs::path(WideText(recorded.folder)), browserFolder);
  EXPECT_FALSE(fs::exists(app / "Profile" / "lockfile"));
}

TEST_F(ProgramWin32, AFailedAutoStartIsReportedOnStandardErrorWithStatusOne) {
  // A file that is no program: it exists, so no other browser is looked for.
  const std::string notAProgram = Utf8(browserFolder / "notes.exe");
  ReplaceFileAtomically(notAProgram, "not a program");
  WriteSettings("[Auto]\r\nGoogleChrome=" + notAProgram + "\r\n");
  std::string errors;
  EXPECT_EQ(RunAuto(errors), 1);
  EXPECT_THAT(errors, HasSubstr("RVX: Cannot start the browser \"" + notAProgram + "\": "));
  EXPECT_FALSE(fs::exists(record));
}

// A microphone name that is not UTF-8 after a UTF-8 mark (an editor's "UTF-8" over a file typed
// in Latin-1) matches no device: the browser starts, RVX ends with 0 and says on standard error
// which file it left alone and why. Without the mark, the ANSI code page reads the name, and the
// Preferences written are JSON.
TEST_F(ProgramWin32, AMicrophoneNameThatIsNotUtf8NeverStopsTheStart) {
  const fs::path preferences = app / "Profile" / "Default" / "Preferences";
  const std::string browsers = R"({"browser":{"x":1}})";
  for (const bool marked : {true, false}) {
    SCOPED_TRACE(marked ? "after a UTF-8 mark" : "in the ANSI code page");
    fs::create_directories(preferences.parent_path());
    ReplaceFileAtomically(Utf8(preferences), browsers);
    fs::remove(record);
    ReplaceFileAtomically(Utf8(app / "RVX.ini"),
                          std::string(marked ? "\xEF\xBB\xBF" : "") + "[Auto]\r\nGoogleChrome=" +
                              (marked ? Utf8(browserFolder / "chrome.exe")
                                      : AnsiCodePage().FromUtf8(Utf8(browserFolder / "chrome.exe"))) +
                              "\r\nMicrophone=usb\r\nMicrophoneName=Mikrofon f\xFCr USB\r\n");
    std::string errors;
    EXPECT_EQ(RunAuto(errors), 0) << errors;
    EXPECT_FALSE(WaitForRecordedStart(record).arguments.empty());
    const std::string written = ReadFileIfExists(Utf8(preferences)).value_or("");
    if (marked) {
      EXPECT_THAT(errors, HasSubstr("RVX: warning: The microphone choice was not written into " + Utf8(preferences) +
                                    ": the setting \"MicrophoneName\" is not UTF-8 text (its byte 11 is 0xFC)"));
      EXPECT_EQ(written, browsers);
    } else {
      EXPECT_EQ(rvx::WithoutPlaceholderWarning(errors), "");
      EXPECT_THAT(written, HasSubstr("\"user_preference_ranking\":[\"" +
                                     AnsiCodePage().ToUtf8("Mikrofon f\xFCr USB") + "\"]"));
    }
  }
}

// Wine's prefix has neither Chrome nor Edge: the error names where RVX looked.
TEST_F(ProgramWin32, AMissingBrowserWithNoneFoundNamesThePlacesLookedIn) {
  const std::string missing = Utf8(browserFolder / "missing.exe");
  WriteSettings("[Auto]\r\nGoogleChrome=" + missing + "\r\n");
  std::string errors;
  EXPECT_EQ(RunAuto(errors), 1);
  EXPECT_THAT(errors, HasSubstr("RVX: Cannot find a browser to start: \"" + missing + "\" does not exist"));
  EXPECT_THAT(errors, HasSubstr("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\chrome.exe"));
  EXPECT_THAT(errors, HasSubstr("\\Google\\Chrome\\Application\\chrome.exe"));
  EXPECT_THAT(errors, HasSubstr("\\Microsoft\\Edge\\Application\\msedge.exe"));
  EXPECT_FALSE(fs::exists(record));
}

// A program folder deeper than MAX_PATH works where the system allows long paths.
TEST(ProgramManifestWin32, DeclaresLongPathAwareness) {
  const HMODULE program = LoadLibraryExW(WideText(RVX_PROGRAM).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(program, nullptr);
  const HRSRC found = FindResourceW(program, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
  ASSERT_NE(found, nullptr);
  const std::string manifest(static_cast<const char*>(LockResource(LoadResource(program, found))),
                             SizeofResource(program, found));
  EXPECT_THAT(manifest, HasSubstr(">true</longPathAware>"));
  FreeLibrary(program);
}

// A scheduled task that runs whether or not the user is logged on has a window
// station no screen shows: a failure goes to standard error, if anywhere, and
// the program ends with status 1 instead of waiting on a message box for ever.
TEST_F(ProgramWin32, AFailedAutoStartWithoutAVisibleDesktopShowsNoMessageBox) {
  const std::string missing = Utf8(browserFolder / "missing.exe");
  WriteSettings("[Auto]\r\nGoogleChrome=" + missing + "\r\n");
  const std::wstring station = L"rvx-hidden-" + std::to_wstring(GetCurrentProcessId());
  const HWINSTA hidden = CreateWindowStationW(station.c_str(), 0, WINSTA_ALL_ACCESS, nullptr);
  ASSERT_NE(hidden, nullptr) << SystemMessage(GetLastError());
  const HWINSTA own = GetProcessWindowStation();
  ASSERT_TRUE(SetProcessWindowStation(hidden));
  const HDESK desktop = CreateDesktopW(L"Default", nullptr, nullptr, 0, GENERIC_ALL, nullptr);
  SetProcessWindowStation(own);
  ASSERT_NE(desktop, nullptr);

  const std::vector<std::string> command{Utf8(app / "RVX.exe"), "-auto"};
  const std::string onHidden = Utf8Text(station) + "\\Default";
  {
    testing::ChildProcess program(command, {}, onHidden);
    ASSERT_TRUE(program.Exited(std::chrono::seconds(30))) << "no end within 30 s: a message box waits";
    EXPECT_EQ(program.ExitStatus(), 1);
  }
  const fs::path errorsPath = scratch.path() / "stderr.txt";
  {
    testing::ChildProcess program(command, Utf8(errorsPath), onHidden);
    ASSERT_TRUE(program.Exited(std::chrono::seconds(30))) << "no end within 30 s: a message box waits";
    EXPECT_EQ(program.ExitStatus(), 1);
  }
  EXPECT_THAT(ReadBytes(errorsPath), HasSubstr("RVX: Cannot find a browser to start"));
  EXPECT_FALSE(fs::exists(record));
  CloseDesktop(desktop);
  CloseWindowStation(hidden);
}

// Chrome installed for the user alone, found through its App Paths key.
TEST_F(ProgramWin32, AMissingBrowserIsReplacedByChromeRegisteredForTheUser) {
  const std::wstring key = L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\chrome.exe";
  const std::wstring chrome = (browserFolder / "chrome.exe").wstring();
  ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), nullptr, REG_SZ, chrome.c_str(),
                            static_cast<DWORD>((chrome.size() + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS);
  WriteSettings("[Auto]\r\nGoogleChrome=" + Utf8(browserFolder / "missing.exe") + "\r\n");
  std::string errors;
  const int status = RunAuto(errors);
  RegDeleteKeyW(HKEY_CURRENT_USER, key.c_str());
  EXPECT_EQ(status, 0) << errors;
  EXPECT_EQ(fs::path(WideText(WaitForRecordedStart(record).folder)), browserFolder);
}

// Waits at most `bound` for the file to hold the text. The file is read as RVX reads it, shared
// for deleting: a reader that is not would make the keeper's replacement of its log fail.
bool FileGetsText(const fs::path& path, const std::string& text, std::chrono::milliseconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  for (;;) {
    std::optional<std::string> bytes;
    try {
      bytes = ReadFileIfExists(Utf8Text(path.wstring()));
    } catch (const std::runtime_error&) {
    }
    if (bytes && bytes->find(text) != std::string::npos) return true;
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
  EXPECT_EQ(rvx::WithoutPlaceholderWarning(errors), "");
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

// A program that has the lock file open, shared for reading and writing (a viewer, a backup),
// does not make the keeper think another keeper holds the data folder.
TEST_F(ProgramWin32, AReaderOfTheLockFileDoesNotKeepTheKeeperAway) {
  fs::copy_file(RVX_FAKE_DEVTOOLS_BROWSER, browserFolder / "devtools.exe");
  const fs::path script = scratch.path() / "page.script";
  const fs::path browserLog = scratch.path() / "browser.log";
  std::ofstream(script) << "0 {\"event\":\"start()\"}\n1000 close\n";
  SetEnvironmentVariableW(L"RVX_FAKE_DEVTOOLS_SCRIPT", script.wstring().c_str());
  SetEnvironmentVariableW(L"RVX_FAKE_DEVTOOLS_LOG", browserLog.wstring().c_str());
  WriteSettings("[Auto]\r\nKeepRunning=1\r\nUseAppMode=1\r\nGoogleChrome=" +
                Utf8(browserFolder / "devtools.exe") + "\r\n");
  const HANDLE reader = CreateFileW((app / "RVX-captions.lock").wstring().c_str(),
                                    GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  std::string errors;
  EXPECT_EQ(RunAuto(errors), 0);
  EXPECT_EQ(rvx::WithoutPlaceholderWarning(errors), "");
  EXPECT_TRUE(FileGetsText(browserLog, "Runtime.callFunctionOn", std::chrono::seconds(20)));
  EXPECT_TRUE(FileGetsText(app / "RVX-captions.log", "browser ended", std::chrono::seconds(20)));
  CloseHandle(reader);
  SetEnvironmentVariableW(L"RVX_FAKE_DEVTOOLS_SCRIPT", nullptr);
  SetEnvironmentVariableW(L"RVX_FAKE_DEVTOOLS_LOG", nullptr);
}

// A folder in the lock file's place (another member of a shared data folder can make one) holds
// no keeper: the captions start, unkept, and -auto says why, rather than handing the window to a
// keeper that is not there.
TEST_F(ProgramWin32, AFolderAsTheLockFileStartsTheCaptionsUnkeptAndSaysWhy) {
  fs::create_directory(app / "RVX-captions.lock");
  WriteSettings("[Auto]\r\nKeepRunning=1\r\nUseAppMode=1\r\nGoogleChrome=" + Utf8(browserFolder / "chrome.exe") +
                "\r\n");
  std::string errors;
  EXPECT_EQ(RunAuto(errors), 1);
  EXPECT_THAT(errors, ::testing::AllOf(HasSubstr("The captions were started, but RVX cannot keep them running"),
                                       HasSubstr("RVX-captions.lock: it is a folder")));
  EXPECT_TRUE(FileGetsText(record, "text.html", std::chrono::seconds(20)));
  EXPECT_TRUE(FileGetsText(app / "RVX-captions.log", "not kept running: The lock file", std::chrono::seconds(0)));
  EXPECT_TRUE(fs::is_directory(app / "RVX-captions.lock"));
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
