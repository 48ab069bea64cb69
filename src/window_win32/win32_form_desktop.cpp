/*
 * Carries out the form's actions on the desktop: it writes the clipboard, tests paths, opens pages
 * and hands out the services that start programs and handle caption windows. Clipboard failures
 * are thrown as runtime_error with the system's message. The caption window system and the program
 * starter are made on first use and then kept, while each keeper starter is new and belongs to the
 * caller.
 */
#include "window_win32/win32_form_desktop.h"

#include <cstring>
#include <stdexcept>

#include "platform/browser_build.h"
#include "platform/caption_windows.h"
#include "platform/desktop_session.h"
#include "platform/program_start.h"
#include "platform/web_page.h"
#include "platform/wide_text_win32.h"

namespace rvx {

namespace {

DWORD Attributes(const std::string& path) { return GetFileAttributesW(WideText(path).c_str()); }

// The clipboard is shared with every program; one that holds it open makes
// OpenClipboard fail for a moment.
bool OpenClipboardSoon(HWND owner) {
  // Waits 10 ms after each failed attempt, so it blocks the calling thread for about 200 ms before
  // giving up.
  for (int attempt = 0; attempt < 20; ++attempt) {
    if (OpenClipboard(owner)) return true;
    Sleep(10);
  }
  return false;
}

}  // namespace

Win32FormDesktop::Win32FormDesktop(HWND owner) : owner_(owner) {}

Win32FormDesktop::~Win32FormDesktop() = default;

void Win32FormDesktop::SetClipboardText(const std::string& text) {
  const std::wstring wide = WideText(text);
  // The extra character is the terminating NUL that CF_UNICODETEXT needs: "ab" takes 3 * 2 = 6
  // bytes.
  const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
  const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (!memory) throw std::runtime_error("Cannot copy to the clipboard: " + SystemMessage(GetLastError()));
  std::memcpy(GlobalLock(memory), wide.c_str(), bytes);
  GlobalUnlock(memory);
  if (!OpenClipboardSoon(owner_)) {
    // Read before GlobalFree, which could replace the error code.
    const DWORD error = GetLastError();
    GlobalFree(memory);
    throw std::runtime_error("Cannot open the clipboard: " + SystemMessage(error));
  }
  EmptyClipboard();
  const bool placed = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
  const DWORD error = GetLastError();
  CloseClipboard();
  // Once placed, the memory belongs to the system and must not be freed here; only a refused block
  // is still ours.
  if (!placed) {
    GlobalFree(memory);
    throw std::runtime_error("Cannot copy to the clipboard: " + SystemMessage(error));
  }
}

void Win32FormDesktop::OpenUrl(const std::string& address) { OpenWebPage(address); }

bool Win32FormDesktop::IsFile(const std::string& path) {
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Win32FormDesktop::IsFolder(const std::string& path) {
  const DWORD attributes = Attributes(path);
  // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit too, so without the first test a
  // missing path would count as a folder.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

CaptionWindowSystem& Win32FormDesktop::CaptionWindows() {
  if (!captionWindows_) captionWindows_ = OpenCaptionWindowSystem();
  return *captionWindows_;
}

ProgramStarter& Win32FormDesktop::Programs() {
  if (!programs_) programs_ = MakeProgramStarter();
  return *programs_;
}

std::unique_ptr<ProgramStarter> Win32FormDesktop::KeeperPrograms(const std::string& dataFolder,
                                                      int quietMinutes) {
  return MakeKeeperStarter(dataFolder, quietMinutes);
}

std::vector<std::string> Win32FormDesktop::SessionBrowserSwitches() {
  return CurrentDisplaySession().browserSwitches;
}

// A Windows window always learns where it stands.
std::string Win32FormDesktop::WindowPlatform() { return "windows"; }

bool Win32FormDesktop::IsChromiumBrowser(const std::string& browserPath) {
  return ChosenBrowserIsChromium(browserPath);
}

}  // namespace rvx
