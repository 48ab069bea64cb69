#include "platform/desktop_notice_win32.h"

#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/program_icon_win32.h"
#include "platform/wide_text_win32.h"

namespace rvx {
namespace {

constexpr UINT kIconId = 1;
// The desktop's id of the notice: the one icon, whose balloon each notice replaces.
constexpr std::uint32_t kNoticeId = 1;
constexpr wchar_t kWindowClass[] = L"RVXCaptionKeeperNotice";
// What the shell sends to the icon's window about the icon and its balloon.
constexpr UINT kIconMessage = WM_APP + 1;
// What the notice's owner sends to the icon's window: show a balloon; take the icon down; end.
constexpr UINT kShowMessage = WM_APP + 2;
constexpr UINT kEndMessage = WM_APP + 3;
constexpr UINT kCloseMessage = WM_APP + 4;
constexpr UINT_PTR kPassingTimer = 1;

// Copies the text into a fixed field of NOTIFYICONDATAW, cut to fit.
template <std::size_t size>
void CopyInto(wchar_t (&field)[size], const std::wstring& text) {
  const std::size_t count = text.size() < size - 1 ? text.size() : size - 1;
  text.copy(field, count);
  field[count] = L'\0';
}

// RVX.exe's own icon at the notification area's size; the generic one in a program without it.
HICON ProgramIcon() {
  const auto icon = static_cast<HICON>(
      LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(RVX_PROGRAM_ICON), IMAGE_ICON,
                 GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_SHARED));
  return icon ? icon : LoadIconW(nullptr, IDI_APPLICATION);
}

struct Balloon {
  std::wstring title;
  std::wstring text;
  bool urgent;
};

class NotificationAreaNotice : public DesktopNotice {
 public:
  NotificationAreaNotice(NotifyIconCall notifyIcon, std::chrono::milliseconds passingLimit)
      : notifyIcon_(notifyIcon), passingLimit_(passingLimit) {}

  ~NotificationAreaNotice() override {
    // No icon of an ended keeper may stay behind in the notification area.
    if (!thread_.joinable()) return;
    SendMessageW(window_, kEndMessage, 0, 0);
    thread_.join();
  }

  // The shell answers each call before it returns: the answer is there at once, and each notice
  // takes the place of the one before on the one icon, whatever `replaces` says.
  std::uint64_t Show(std::string_view title, std::string_view text, bool urgent,
                     std::uint32_t) override {
    const std::uint64_t request = ++lastRequest_;
    bool shown = false;
    if (thread_.joinable() || StartWindow()) {
      Balloon balloon{WideText(title), WideText(text), urgent};
      shown = SendMessageW(window_, kShowMessage, 0, reinterpret_cast<LPARAM>(&balloon)) != 0;
    }
    answers_.push_back({request, shown ? std::optional<std::uint32_t>(kNoticeId) : std::nullopt});
    return request;
  }

  void Close(std::uint32_t id) override {
    if (id == kNoticeId && thread_.joinable()) SendMessageW(window_, kCloseMessage, 0, 0);
  }

  std::vector<Answer> Await(std::chrono::milliseconds) override {
    return std::exchange(answers_, {});
  }

 private:
  // The icon belongs to a window: a message-only one, which no broadcast reaches and which
  // never shows, on a thread that waits for the shell's word about the balloon.
  bool StartWindow() {
    std::promise<bool> made;
    std::future<bool> window = made.get_future();
    thread_ = std::thread([this, made = std::move(made)]() mutable { RunWindow(made); });
    if (window.get()) return true;
    thread_.join();
    return false;
  }

  void RunWindow(std::promise<bool>& made) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kWindowClass;
    RegisterClassW(&windowClass);  // fails harmlessly when a former notice registered it
    window_ = CreateWindowExW(0, kWindowClass, L"RVX", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              windowClass.hInstance, this);
    made.set_value(window_ != nullptr);
    if (!window_) return;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  }

  static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
      const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    auto* notice = reinterpret_cast<NotificationAreaNotice*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!notice) return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
      case kShowMessage:
        return notice->ShowBalloon(*reinterpret_cast<const Balloon*>(lParam));
      case kIconMessage:
        // NOTIFYICON_VERSION_4: the event in the low word of lParam.
        notice->OnIconEvent(LOWORD(lParam));
        return 0;
      case WM_TIMER:
        if (wParam == kPassingTimer) notice->RemoveIcon();
        return 0;
      case kCloseMessage:
        notice->RemoveIcon();
        return 0;
      case kEndMessage:
        notice->RemoveIcon();
        DestroyWindow(window);
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }

  NOTIFYICONDATAW Data() const {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = window_;
    data.uID = kIconId;
    return data;
  }

  BOOL ShowBalloon(const Balloon& balloon) {
    KillTimer(window_, kPassingTimer);
    passing_ = false;
    balloonUp_ = false;
    NOTIFYICONDATAW data = Data();
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_INFO;
    data.uCallbackMessage = kIconMessage;
    data.hIcon = ProgramIcon();
    CopyInto(data.szTip, L"RVX");
    CopyInto(data.szInfoTitle, balloon.title);
    CopyInto(data.szInfo, balloon.text);
    data.dwInfoFlags = balloon.urgent ? NIIF_ERROR : NIIF_INFO;
    // The balloon of a later notice takes the place of the earlier one on the same icon.
    if (iconShown_) {
      if (notifyIcon_(NIM_MODIFY, &data) == FALSE) return FALSE;
    } else {
      // Shell_NotifyIcon gives up on a busy shell after a few seconds, but the shell still adds
      // the icon once it gets to it: an icon asked for may be there though the call failed. It
      // is modified then (another add would fail for ever), and taken down at the end.
      const bool added = (iconAsked_ && notifyIcon_(NIM_MODIFY, &data) != FALSE) ||
                         notifyIcon_(NIM_ADD, &data) != FALSE;
      iconAsked_ = true;
      if (!added) return FALSE;
      iconShown_ = true;
      data.uVersion = NOTIFYICON_VERSION_4;
      notifyIcon_(NIM_SETVERSION, &data);
    }
    if (!balloon.urgent) {
      passing_ = true;
      SetTimer(window_, kPassingTimer, static_cast<UINT>(passingLimit_.count()), nullptr);
    }
    return TRUE;
  }

  void OnIconEvent(UINT event) {
    switch (event) {
      case NIN_BALLOONSHOW:
        balloonUp_ = true;
        break;
      case NIN_BALLOONTIMEOUT:
      case NIN_BALLOONUSERCLICK:
        // Only the end of the balloon shown last counts: the balloon it replaced may be
        // reported done after the later one was asked for, before that one shows.
        if (passing_ && balloonUp_) RemoveIcon();
        break;
    }
  }

  void RemoveIcon() {
    KillTimer(window_, kPassingTimer);
    passing_ = false;
    balloonUp_ = false;
    if (!iconShown_ && !iconAsked_) return;
    NOTIFYICONDATAW data = Data();
    notifyIcon_(NIM_DELETE, &data);
    iconShown_ = false;
    iconAsked_ = false;
  }

  const NotifyIconCall notifyIcon_;
  const std::chrono::milliseconds passingLimit_;
  std::thread thread_;
  HWND window_ = nullptr;  // set on the window's thread before StartWindow returns
  // Used on the owner's thread only.
  std::uint64_t lastRequest_ = 0;
  std::vector<Answer> answers_;
  // Read and written on the window's thread only.
  bool iconShown_ = false;
  bool iconAsked_ = false;  // an add was asked for since the icon was last taken down
  bool passing_ = false;    // the balloon shown last is a notice that goes when it is done
  bool balloonUp_ = false;  // the shell said that the balloon shown last is up
};

}  // namespace

std::unique_ptr<DesktopNotice> MakeNotificationAreaNotice(NotifyIconCall notifyIcon,
                                                          std::chrono::milliseconds passingLimit) {
  return std::make_unique<NotificationAreaNotice>(notifyIcon, passingLimit);
}

std::unique_ptr<DesktopNotice> MakeDesktopNotice() {
  return MakeNotificationAreaNotice(Shell_NotifyIconW);
}

}  // namespace rvx
