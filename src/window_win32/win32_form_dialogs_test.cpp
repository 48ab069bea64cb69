// The Windows dialogs under Wine: the system's folder dialog opens in the folder it is given and OK
// returns the folder selected there; a message box shows a message's path whole and copies it as it is.
#include "window_win32/win32_form_dialogs.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "form/whole_path.h"
#include "platform/wide_text_win32.h"
#include "testing/clipboard_text_win32.h"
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
  Win32FormDialogs dialogs(UiLanguage::Japanese);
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

struct SeenBox {
  int textWidth = 0;   // the box's text control
  int pathWidth = 0;   // the path on one line, in the control's font
  int textLines = 0;   // the lines the text takes at the control's width
  std::string copied;  // what Ctrl+C's WM_COPY put on the clipboard
};
SeenBox seen;

const std::wstring kPath =
    L"C:\\Users\\利用者\\ドキュメント\\とても長い名前の付いたフォルダー の 中\\字幕 ツール 置き場 その二\\RVX.ini";

// Runs inside the box's modal loop: looks at the box, copies, and closes it.
void CALLBACK LookAtTheBox(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  const HWND box = FindWindowW(L"#32770", nullptr);
  if (!box) return;
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t name[16] = L"";
    GetClassNameW(child, name, 16);
    if (_wcsicmp(name, L"Static") != 0 || (GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) continue;
    RECT place{};
    GetClientRect(child, &place);
    seen.textWidth = place.right;
    const HDC dc = GetDC(child);
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(child, WM_GETFONT, 0, 0)));
    RECT size{};
    DrawTextW(dc, kPath.c_str(), -1, &size, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    seen.pathWidth = size.right;
    std::wstring text(1024, L'\0');
    text.resize(GetWindowTextW(child, text.data(), 1024));
    RECT all{0, 0, place.right, 0};
    DrawTextW(dc, text.c_str(), -1, &all, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    seen.textLines = all.bottom / metrics.tmHeight;
    SelectObject(dc, old);
    ReleaseDC(child, dc);
  }
  // What Ctrl+C sends the box.
  SendMessageW(box, WM_COPY, 0, 0);
  seen.copied = ClipboardText();
  PostMessageW(box, WM_COMMAND, IDOK, 0);
}

// A long path with spaces and Japanese names stays on one line of its own, in a box widened for
// it (the box would break it between its characters), and the copy holds its real spaces.
TEST(Win32MessageBox, APathIsShownWholeAndCopiedAsItIs) {
  Win32FormDialogs dialogs(UiLanguage::Japanese);
  seen = {};
  SetTimer(nullptr, 0, 300, &LookAtTheBox);
  dialogs.ShowError("ファイルを読み込めません:\n" + WholePath(Utf8Text(kPath)) + "\nこれはフォルダーで、ファイルではありません。");
  EXPECT_GE(seen.textWidth, seen.pathWidth);
  EXPECT_EQ(seen.textLines, 3) << "the path is broken across lines";
  EXPECT_EQ(seen.copied, "---------------------------\r\nピコルカ設定ツール\r\n---------------------------\r\n"
                         "ファイルを読み込めません:\r\n" + Utf8Text(kPath) +
                         "\r\nこれはフォルダーで、ファイルではありません。\r\n---------------------------\r\nOK   \r\n"
                         "---------------------------\r\n");
}

}  // namespace
}  // namespace rvx
