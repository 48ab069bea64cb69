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
    // One pass over the desktop's top-level windows of the browser's class; the best match is
    // the one whose title comes first in `titles`.
    HWND found = nullptr;
    size_t foundRank = titles.size();
    for (HWND window = FindWindowExW(nullptr, nullptr, kBrowserClass, nullptr); window;
         window = FindWindowExW(nullptr, window, kBrowserClass, nullptr)) {
      // Read from the window's own record: no message goes to a browser that may be hung.
      wchar_t title[512];
      const int length = InternalGetWindowText(window, title, 512);
      const size_t rank = std::find(titles.begin(), titles.end(),
                                    Utf8Text(std::wstring_view(title, length))) -
                          titles.begin();
      if (rank < foundRank) {
        found = window;
        foundRank = rank;
      }
    }
    if (!found) return std::nullopt;
    return reinterpret_cast<WindowId>(found);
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
};

}  // namespace

std::unique_ptr<CaptionWindowSystem> OpenCaptionWindowSystem(std::shared_ptr<DisplayConnection>) {
  return std::make_unique<Win32CaptionWindowSystem>();
}

}  // namespace rvx
