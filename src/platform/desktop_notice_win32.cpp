#include "platform/desktop_notice_win32.h"

#include <string>

#include "platform/wide_text_win32.h"

namespace rvx {
namespace {

constexpr UINT kIconId = 1;
constexpr wchar_t kWindowClass[] = L"RVXCaptionKeeperNotice";

// Copies the text into a fixed field of NOTIFYICONDATAW, cut to fit.
template <std::size_t size>
void CopyInto(wchar_t (&field)[size], const std::wstring& text) {
  const std::size_t count = text.size() < size - 1 ? text.size() : size - 1;
  text.copy(field, count);
  field[count] = L'\0';
}

class NotificationAreaNotice : public DesktopNotice {
 public:
  explicit NotificationAreaNotice(NotifyIconCall notifyIcon) : notifyIcon_(notifyIcon) {}

  ~NotificationAreaNotice() override {
    // No icon of an ended keeper may stay behind in the notification area.
    if (iconShown_) {
      NOTIFYICONDATAW data = Data();
      notifyIcon_(NIM_DELETE, &data);
    }
    if (window_) DestroyWindow(window_);
  }

  bool Show(std::string_view title, std::string_view text, bool urgent) override {
    if (!window_ && !MakeWindow()) return false;
    NOTIFYICONDATAW data = Data();
    data.uFlags = NIF_ICON | NIF_TIP | NIF_INFO;
    data.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    CopyInto(data.szTip, L"RVX");
    CopyInto(data.szInfoTitle, WideText(title));
    CopyInto(data.szInfo, WideText(text));
    data.dwInfoFlags = urgent ? NIIF_ERROR : NIIF_INFO;
    // The balloon of a later notice takes the place of the earlier one on the same icon.
    if (iconShown_) return notifyIcon_(NIM_MODIFY, &data) != FALSE;
    if (notifyIcon_(NIM_ADD, &data) == FALSE) return false;
    iconShown_ = true;
    data.uVersion = NOTIFYICON_VERSION_4;
    notifyIcon_(NIM_SETVERSION, &data);
    return true;
  }

 private:
  NOTIFYICONDATAW Data() const {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = window_;
    data.uID = kIconId;
    return data;
  }

  // The icon belongs to a window: a message-only one, which no broadcast reaches and which
  // never shows.
  bool MakeWindow() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kWindowClass;
    RegisterClassW(&windowClass);  // fails harmlessly when a former notice registered it
    window_ = CreateWindowExW(0, kWindowClass, L"RVX", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              windowClass.hInstance, nullptr);
    return window_ != nullptr;
  }

  NotifyIconCall notifyIcon_;
  HWND window_ = nullptr;
  bool iconShown_ = false;
};

}  // namespace

std::unique_ptr<DesktopNotice> MakeNotificationAreaNotice(NotifyIconCall notifyIcon) {
  return std::make_unique<NotificationAreaNotice>(notifyIcon);
}

std::unique_ptr<DesktopNotice> MakeDesktopNotice() {
  return MakeNotificationAreaNotice(Shell_NotifyIconW);
}

}  // namespace rvx
