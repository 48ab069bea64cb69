// The system's folder dialog under Wine: it opens in the folder it is given, and OK returns the
// folder selected there.
#include "window_win32/win32_form_dialogs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/wide_text_win32.h"
#include "testing/temporary_folder.h"

namespace rvx {
namespace {

// What the test's timer does with the dialog once it is up.
WPARAM gAnswer = IDOK;
bool gDialogSeen = false;

BOOL CALLBACK AnswerDialog(HWND window, LPARAM) {
  wchar_t className[16] = L"";
  GetClassNameW(window, className, 16);
  if (std::wstring(className) != L"#32770" || !IsWindowVisible(window)) return TRUE;
  gDialogSeen = true;
  PostMessageW(window, WM_COMMAND, gAnswer, 0);
  return FALSE;
}

void CALLBACK LookForDialog(HWND, UINT, UINT_PTR, DWORD) {
  EnumThreadWindows(GetCurrentThreadId(), AnswerDialog, 0);
}

TEST(Win32FolderDialog, OpensInTheGivenFolderAndOkReturnsIt) {
  TemporaryFolderForTests folder;
  const std::filesystem::path start = folder.path() / "Transcripts";
  std::filesystem::create_directory(start);
  Win32FormDialogs dialogs;
  for (const WPARAM answer : {IDOK, IDCANCEL}) {
    gAnswer = answer;
    gDialogSeen = false;
    const UINT_PTR timer = SetTimer(nullptr, 0, 300, LookForDialog);
    const std::optional<std::string> chosen = dialogs.ChooseFolder(Utf8Text(start.wstring()));
    KillTimer(nullptr, timer);
    EXPECT_TRUE(gDialogSeen);
    if (answer == IDOK) {
      ASSERT_TRUE(chosen);
      EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::path(WideText(*chosen)), start)) << *chosen;
    } else {
      EXPECT_FALSE(chosen);
    }
  }
}

}  // namespace
}  // namespace rvx
