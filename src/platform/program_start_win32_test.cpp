// Starting the browser through the shell: what the started program reads back
// from its command line, in which folder it starts, and how a failure reads.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "core/browser_launch.h"
#include "platform/program_start.h"
#include "testing/temporary_folder.h"
#include "testing/process_win32.h"
#include "platform/wide_text_win32.h"

namespace rvx {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Gives each test its own recorder program under the name chrome.exe and a record file beside its
// folder. The started program writes down its arguments and folder there, and WaitForRecordedStart
// reads them back.
class ProgramStartWin32 : public ::testing::Test {
 protected:
  void SetUp() override {
    // A blank and Japanese letters in the program's folder, as in "Program Files" or a
    // user's own folder.
    browserFolder = scratch.path() / fs::path(WideText("ブラウザ フォルダ"));
    fs::create_directories(browserFolder);
    browser = browserFolder / "chrome.exe";
    fs::copy_file(RVX_BROWSER_RECORDER, browser);
    record = scratch.path() / "record.txt";
    // Set in the test's own process, because Start takes no environment: the started program
    // inherits it.
    SetEnvironmentVariableW(L"RVX_RECORD_FILE", record.wstring().c_str());
  }
  void TearDown() override { SetEnvironmentVariableW(L"RVX_RECORD_FILE", nullptr); }

  TemporaryFolderForTests scratch;
  fs::path browserFolder, browser, record;
};

TEST_F(ProgramStartWin32, TheBrowserReadsBackTheArgumentsLinuxWouldPass) {
  struct Case {
    const char* url;
    bool appMode;
    const char* dataFolder;
    const char* width;
  };
  // A text with a blank must travel in quotes, and backslashes before a quote must be doubled for
  // CommandLineToArgvW. The width 8\\"0, two backslashes and a quote, needs five backslashes
  // before its quote. The address ending in two backslashes also has a blank, so it needs four
  // before the closing quote. An empty text must still arrive as an argument.
  const Case cases[] = {
      {"https://a.example/main.html?x=1&y=2", false, "C:\\My Tools\\", "800"},
      {"https://a.example/?q=\"x y\"", true, "C:\\字幕 ツール\\", "8\"00 --x"},
      {"https://a.example/\\", false, "C:\\Tools\\", "8\\\\\"0"},
      {"https://a.example/?t=日本語 テキスト\\\\", true, "D:\\a\tb\\", "800\\"},
      {"", false, "C:\\Tools\\", ""},
      {"--remote-debugging-port=1", false, "C:\\Tools\\", "800"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // Otherwise the wait below could read the previous case's record. In the first case there is
    // no file yet, which remove accepts.
    fs::remove(record);
    const auto switches = BuildChromeArgs(LaunchVariant::Window, c.dataFolder, c.width, "500", "1", "2");
    StartChrome(*MakeProgramStarter(), Utf8Text(browser.wstring()), c.url, c.appMode, switches);
    const RecordedStart recorded = WaitForRecordedStart(record);
    ASSERT_FALSE(recorded.arguments.empty());
    // The first argument read back is the program itself, which ChromeArguments does not list.
    const std::vector<std::string> passed(recorded.arguments.begin() + 1, recorded.arguments.end());
    EXPECT_EQ(passed, ChromeArguments(c.url, c.appMode, switches));
    EXPECT_EQ(fs::path(WideText(recorded.folder)), browserFolder);
  }
}

// An App Paths entry of a program name no other entry has, removed again however the test ends.
class AppPathForTests {
 public:
  explicit AppPathForTests(const std::wstring& target) {
    const std::wstring folder = L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";
    // A name already taken is opened rather than created, so key_ stays empty and the next number
    // is tried: process 1234 tries rvx-test-browser-1234-0.exe, then rvx-test-browser-1234-1.exe.
    for (int attempt = 0; attempt < 100 && key_.empty(); ++attempt) {
      const std::wstring name = L"rvx-test-browser-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                std::to_wstring(attempt) + L".exe";
      HKEY entry = nullptr;
      DWORD disposition = 0;
      if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, (folder + name).c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                          &entry, &disposition) != ERROR_SUCCESS)
        throw std::runtime_error("Cannot create an App Paths entry");
      // Only a key created here is remembered, so the destructor never deletes an entry that was
      // there before.
      if (disposition == REG_CREATED_NEW_KEY) {
        key_ = folder + name;
        name_ = Utf8Text(name);
        // The entry's unnamed value holds the program's full path. The size is in bytes and counts
        // the closing zero: 10 characters take 22 bytes.
        RegSetValueExW(entry, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(target.c_str()),
                       static_cast<DWORD>((target.size() + 1) * sizeof(wchar_t)));
      }
      RegCloseKey(entry);
    }
    if (key_.empty()) throw std::runtime_error("every App Paths name tried is taken");
  }
  ~AppPathForTests() { RegDeleteKeyW(HKEY_LOCAL_MACHINE, key_.c_str()); }
  // A copy would delete the key while the other object still relies on it.
  AppPathForTests(const AppPathForTests&) = delete;
  AppPathForTests& operator=(const AppPathForTests&) = delete;

  const std::string& name() const { return name_; }

 private:
  std::wstring key_;
  std::string name_;
};

TEST_F(ProgramStartWin32, ABareProgramNameIsFoundThroughAppPaths) {
  // Must live until the start is over, as the shell looks the entry up during it.
  const AppPathForTests appPath(browser.wstring());
  StartChrome(*MakeProgramStarter(), appPath.name(), "https://a.example/", false, {"--x"});
  const RecordedStart recorded = WaitForRecordedStart(record);
  EXPECT_EQ(std::vector<std::string>(recorded.arguments.begin() + 1, recorded.arguments.end()),
            (std::vector<std::string>{"https://a.example/", "--x"}));
}

// A browser that ends at once with a failure status is told, once; one that ends well is not.
TEST_F(ProgramStartWin32, ABrowserThatEndsAtItsStartWithAFailureIsTold) {
  for (const char* status : {"3", "0"}) {
    SCOPED_TRACE(status);
    SetEnvironmentVariableA("RVX_RECORD_EXIT", status);
    const auto starter = MakeProgramStarter();
    StartChrome(*starter, Utf8Text(browser.wstring()), "https://a.example/", false, {});
    // Twenty seconds is only the longest wait: the call returns as soon as the process ends, and
    // judges by how long that process lived.
    const std::optional<EarlyEnd> end = starter->EndedEarly(std::chrono::seconds(20));
    if (std::string(status) == "0") {
      EXPECT_FALSE(end);
    } else {
      ASSERT_TRUE(end);
      EXPECT_EQ(end->exitStatus, 3);
      // Telling the end closed the process handle and cleared it, so a second call has nothing to
      // ask about.
      EXPECT_FALSE(starter->EndedEarly(std::chrono::milliseconds(0)));
    }
  }
  SetEnvironmentVariableA("RVX_RECORD_EXIT", nullptr);
}

TEST_F(ProgramStartWin32, AFailedStartNamesTheProgramAndTheSystemsReason) {
  const std::string missing = Utf8Text((browserFolder / "missing.exe").wstring());
  try {
    StartChrome(*MakeProgramStarter(), missing, "https://a.example/", false, {});
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    // The folder exists and only the program is missing, so Start adds no folder to its message
    // and the colon follows the quoted program directly.
    EXPECT_THAT(error.what(), HasSubstr("\"" + missing + "\": "));
    // The words around the program take 29 characters, so the reason must have at least two.
    EXPECT_GT(std::string(error.what()).size(), missing.size() + 30) << "no reason given";
  }
  EXPECT_FALSE(fs::exists(record));
}

}  // namespace
}  // namespace rvx
