// Caption windows on a Windows desktop: Chrome's top-level windows found by
// class and exact title, asked to close as their close button would.
#include "platform/caption_windows.h"

#include <windows.h>

#include <algorithm>

#include "platform/profile_lock.h"
#include "platform/wide_text_win32.h"

namespace rvx {
namespace {

// Every Chrome-family browser (Chrome, Chromium, Edge) gives its windows this class.
constexpr wchar_t kBrowserClass[] = L"Chrome_WidgetWin_1";

class Win32CaptionWindowSystem : public CaptionWindowSystem {
 public:
  std::optional<WindowId> FindBrowserWindow(const std::vector<std::string>& titles) override {
    Search search{titles, titles.size(), nullptr};
    EnumWindows(&Win32CaptionWindowSystem::Examine, reinterpret_cast<LPARAM>(&search));
    if (!search.found) return std::nullopt;
    return reinterpret_cast<WindowId>(search.found);
  }

  void RequestClose(WindowId window) override {
    PostMessageW(reinterpret_cast<HWND>(window), WM_CLOSE, 0, 0);
  }

  bool ProfileInUse(const std::string& profileFolder) override {
    return BrowserHoldsProfile(profileFolder);
  }

  std::chrono::steady_clock::time_point Now() override { return std::chrono::steady_clock::now(); }

  // Sleep gives the processor away for the pause; nothing spins while waiting.
  void Pause(std::chrono::milliseconds duration) override {
    Sleep(static_cast<DWORD>(duration.count()));
  }

 private:
  // One pass over the desktop; the best match is the one whose title comes first in `titles`.
  struct Search {
    const std::vector<std::string>& titles;
    size_t foundRank;
    HWND found;
  };

  static BOOL CALLBACK Examine(HWND window, LPARAM context) {
    Search& search = *reinterpret_cast<Search*>(context);
    wchar_t className[64];
    const int classLength = GetClassNameW(window, className, 64);
    if (std::wstring_view(className, classLength) != kBrowserClass) return TRUE;
    // Read from the window's own record: no message goes to a browser that may be hung.
    wchar_t title[512];
    const int titleLength = InternalGetWindowText(window, title, 512);
    const std::string text = Utf8Text(std::wstring_view(title, titleLength));
    const size_t rank =
        std::find(search.titles.begin(), search.titles.end(), text) - search.titles.begin();
    if (rank < search.foundRank) {
      search.found = window;
      search.foundRank = rank;
    }
    return TRUE;
  }
};

}  // namespace

std::unique_ptr<CaptionWindowSystem> OpenCaptionWindowSystem() {
  return std::make_unique<Win32CaptionWindowSystem>();
}

}  // namespace rvx
