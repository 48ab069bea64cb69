// Closing caption windows of another process on a Windows desktop, and the
// profile lock the wait watches.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "core/browser_launch.h"
#include "platform/caption_windows.h"
#include "platform/profile_lock.h"
#include "testing/child_process.h"
#include "testing/temporary_folder.h"
#include "testing/process_win32.h"
#include "platform/wide_text_win32.h"

namespace rvx {
namespace {

namespace fs = std::filesystem;

// Runs the fake browser in separate processes and checks on the real desktop which of their
// windows CloseCaptionWindows takes away. StartFakeBrowser returns only once the ready file
// exists, so the tests act on windows that are already up, and lookups go by class and whole
// title. The lock test starts no browser: it opens the lock file itself and asks
// BrowserHoldsProfile before, during and after.
bool WindowExists(const wchar_t* title) {
  return FindWindowW(L"Chrome_WidgetWin_1", title) != nullptr;
}

// Starts the fake browser with these arguments and waits until its windows exist.
std::unique_ptr<testing::ChildProcess> StartFakeBrowser(const TemporaryFolderForTests& folder,
                                                        const std::string& name,
                                                        std::vector<std::string> arguments) {
  const std::string ready = folder.File(name + ".ready");
  // Set before the child is created, because a process gets its environment at creation. Each
  // start overwrites the value, so two browsers in one folder need different names; with a shared
  // one the second start would find the first's file and return at once.
  SetEnvironmentVariableW(L"RVX_READY_FILE", WideText(ready).c_str());
  arguments.insert(arguments.begin(), RVX_FAKE_BROWSER_WINDOW);
  auto browser = std::make_unique<testing::ChildProcess>(arguments);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!fs::exists(ready) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // Looks at the file again, not the clock, so one that appears just at the deadline still counts.
  if (!fs::exists(ready)) throw std::runtime_error("the fake browser did not start");
  return browser;
}

TEST(CaptionWindowsWin32, ClosesOnlyExactTitlesAndWaitsForTheProfileToBeReleased) {
  TemporaryFolderForTests folder;
  const std::string dataFolder = folder.path().string() + "\\";
  const std::string profile = ProfileFolder(dataFolder);
  auto captions = StartFakeBrowser(folder, "captions", {"pikorukaText", "--lock=" + profile});
  auto others = StartFakeBrowser(folder, "others", {"pikorukaText (2)", "pikorukaText - Google Chrome"});
  ASSERT_TRUE(BrowserHoldsProfile(profile));

  CloseCaptionWindows(*OpenCaptionWindowSystem(), LaunchVariant::Unattended, dataFolder);

  EXPECT_FALSE(WindowExists(L"pikorukaText"));
  // Asked straight after the call with no wait of its own, so it holds only if CloseCaptionWindows
  // itself waited for the release.
  EXPECT_FALSE(BrowserHoldsProfile(profile)) << "returned before the browser let go of the profile";
  ASSERT_TRUE(captions->Exited(std::chrono::seconds(5)));
  EXPECT_EQ(captions->ExitStatus(), 0);
  EXPECT_TRUE(WindowExists(L"pikorukaText (2)"));
  EXPECT_TRUE(WindowExists(L"pikorukaText - Google Chrome"));

  // The window's variant also closes the title a Chrome window shows in its caption.
  CloseCaptionWindows(*OpenCaptionWindowSystem(), LaunchVariant::Window, dataFolder);
  EXPECT_FALSE(WindowExists(L"pikorukaText - Google Chrome"));
  EXPECT_TRUE(WindowExists(L"pikorukaText (2)"));
}

TEST(ProfileLockWin32, HeldOnlyWhileAProcessKeepsTheLockFileOpen) {
  TemporaryFolderForTests folder;
  const std::string profile = folder.path().string();
  EXPECT_FALSE(BrowserHoldsProfile(profile));

  const std::wstring lockFile = WideText(profile + "\\lockfile");
  // Share mode 0 makes other opens of the file fail while this handle lives. CloseHandle leaves
  // the file on disk, so the last check sees a lock file that exists but is not held.
  const HANDLE lock =
      CreateFileW(lockFile.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(BrowserHoldsProfile(profile));
  CloseHandle(lock);
  // A lock file left behind by a browser that crashed holds nothing.
  EXPECT_FALSE(BrowserHoldsProfile(profile));
}

}  // namespace
}  // namespace rvx
