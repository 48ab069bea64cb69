#include "window_win32/settings_window_win32.h"

#include <commctrl.h>
#include <imm.h>
#include <uxtheme.h>

#include <algorithm>
#include <exception>

#include "platform/desktop_session.h"
#include "platform/platform_services.h"
#include "platform/wide_text_win32.h"
#include "window_win32/screen_fonts_win32.h"
#include "window_win32/win32_form_desktop.h"
#include "window_win32/win32_form_dialogs.h"

namespace rvx {

namespace {

constexpr wchar_t kWindowClass[] = L"RvxSettingsWindow";
// A style box was left for another control of the window; wParam: the box's ControlId.
constexpr UINT kBoxLeft = WM_APP + 1;
// The timer that brings the caption keeper's status line up to date every second.
constexpr UINT_PTR kKeeperStatusTimer = 1;
// The drop-down part of a list below its selection field, at 96 dpi.
constexpr int kDropDownHeight = 240;
// A radio group's caption and the distance of its items from the box's left edge, at 96 dpi.
constexpr int kGroupCaptionHeight = 14;
constexpr int kGroupItemIndent = 8;
// A labeled edit's caption stands this far above the edit, at 96 dpi.
constexpr int kCaptionGap = 3;

int CommandId(ControlId id) { return 100 + static_cast<int>(id); }
int ItemCommandId(ControlId group, int item) { return 1000 + 10 * static_cast<int>(group) + item; }

// Whether the window is of the class (for the built-in classes, by their names).
bool Is(HWND window, const wchar_t* windowClass) {
  wchar_t name[32];
  return GetClassNameW(window, name, 32) && lstrcmpiW(name, windowClass) == 0;
}

Rect Offset(Rect rect, const Rect& origin) {
  rect.x += origin.x;
  rect.y += origin.y;
  return rect;
}

// Where a control sits in the window's client area: the table gives places
// within the parent, and every control here is a child of the window itself, so
// that the window receives all their notifications.
Rect InClient(const Control& control) {
  Rect rect = control.rect;
  for (ControlId parent = control.parent; parent != ControlId::None; parent = ControlOf(parent).parent)
    rect = Offset(rect, ControlOf(parent).rect);
  return rect;
}

void RegisterWindowClass(WNDPROC procedure) {
  static const bool registered = [procedure] {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TAB_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = kWindowClass;
    return RegisterClassExW(&windowClass) != 0;
  }();
  (void)registered;
}


// A group box draws its frame and caption only; what lies behind it is the
// tab strip, which leaves out the places of the controls over it. The box
// fills its own place first, with the background its parent gives its caption
// (its siblings on top stay out of its drawing).
LRESULT CALLBACK GroupBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
  if (message == WM_PAINT) {
    RECT area;
    GetClientRect(box, &area);
    const HDC dc = GetDC(box);
    const auto background = reinterpret_cast<HBRUSH>(
        SendMessageW(GetParent(box), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(box)));
    FillRect(dc, &area, background ? background : GetSysColorBrush(COLOR_BTNFACE));
    ReleaseDC(box, dc);
  } else if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(box, GroupBoxProc, 0);
  }
  return DefSubclassProc(box, message, wParam, lParam);
}

}  // namespace

SettingsWindowWin32::SettingsWindowWin32(FormDialogs* dialogs, FormDesktop* desktop, PlatformServices* platform,
                                         const std::function<std::vector<std::string>()>& fontList,
                                         UiLanguage language)
    : language_(language) {
  if (!dialogs) {
    ownDialogs_ = std::make_unique<Win32FormDialogs>(language);
    dialogs = ownDialogs_.get();
  }
  if (!desktop) {
    ownDesktop_ = std::make_unique<Win32FormDesktop>();
    desktop = ownDesktop_.get();
  }
  if (!platform) {
    const std::shared_ptr<DisplayConnection> display = NewDisplayConnection();
    ownPlatform_ = MakePlatformServices(CurrentDisplaySession(*display), display);
    platform = ownPlatform_.get();
  }
  dialogs_ = dialogs;
  RegisterWindowClass(WindowProc);
  face_ = WindowFace(language_);
  window_ = CreateWindowExW(0, kWindowClass, Wide(TextId::WindowTitle).c_str(),
                            WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN,
                            CW_USEDEFAULT, CW_USEDEFAULT, kWindowWidth, kWindowHeight, nullptr, nullptr,
                            GetModuleHandleW(nullptr), this);
  if (!window_)
    throw std::runtime_error("Cannot create the settings window: " + SystemMessage(GetLastError()));
  if (ownDialogs_) ownDialogs_->SetOwner(window_);
  if (ownDesktop_) ownDesktop_->SetOwner(window_);
  dpi_ = static_cast<int>(GetDpiForWindow(window_));
  FitFrame();
  BuildControls();
  ShowWindow(controls_.at(ControlId::ChromiumHintLabel), SW_HIDE);
  form_ = std::make_unique<SettingsForm>(*this, *dialogs, *desktop, *platform, fontList(), language_);
  SetTimer(window_, kKeeperStatusTimer, 1000, nullptr);
}

SettingsWindowWin32::~SettingsWindowWin32() {
  if (IsWindow(window_)) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
  for (const auto& [pixels, font] : fonts_) DeleteObject(font);
}

// Each control is made at its place and in its font, which spares a move of
// every control after the start.
HWND SettingsWindowWin32::Make(const wchar_t* windowClass, const std::wstring& text, DWORD style,
                               DWORD extendedStyle, int id, Placed placement) {
  const RECT area = Geometry(placement, text);
  const HWND made = CreateWindowExW(extendedStyle, windowClass, text.c_str(),
                                    WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, area.left, area.top,
                                    area.right - area.left, area.bottom - area.top, window_,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                                    nullptr);
  if (!made) throw std::runtime_error("Cannot create a control of the settings window: " +
                                      SystemMessage(GetLastError()));
  SendMessageW(made, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(placement)), FALSE);
  placement.window = made;
  placed_.push_back(placement);
  return made;
}

void SettingsWindowWin32::BuildControls() {
  std::vector<HWND> lowest;  // boxes that other controls lie over, top first
  for (const Control& c : Controls()) {
    const Rect rect = InClient(c);
    const int id = CommandId(c.id);
    const Placed at{nullptr, rect, false, 0, false};
    HWND made = nullptr;
    switch (c.kind) {
      case ControlKind::TabStrip: {
        made = Make(WC_TABCONTROLW, L"", WS_TABSTOP | WS_GROUP, 0, id, at);
        for (std::size_t i = 0; i < c.items.size(); ++i) {
          std::wstring tab = Wide(c.items[i]);
          TCITEMW item{};
          item.mask = TCIF_TEXT;
          item.pszText = tab.data();
          SendMessageW(made, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
        }
        break;
      }
      case ControlKind::Label: {
        const std::wstring caption = Wide(c.caption);
        made = Make(L"STATIC", caption, SS_LEFT | SS_NOPREFIX, 0, id,
                    {nullptr, rect, true, FittingFontPixels(c, caption), false});
        break;
      }
      case ControlKind::Edit:
      case ControlKind::LabeledEdit:
        made = Make(L"EDIT", L"", ES_AUTOHSCROLL | WS_TABSTOP | WS_GROUP, WS_EX_CLIENTEDGE, id, at);
        SetWindowSubclass(made, EditProc, static_cast<UINT_PTR>(c.id), reinterpret_cast<DWORD_PTR>(this));
        SendMessageW(made, EM_SETLIMITTEXT, kLongestBoxText, 0);
        // An input method would hand the edit composed text past WM_CHAR and its filter.
        if (c.input.numeric) ImmAssociateContext(made, nullptr);
        if (c.kind == ControlKind::LabeledEdit)
          Make(L"STATIC", Wide(c.caption), SS_LEFT | SS_NOPREFIX, 0, -1, {nullptr, rect, true, 0, true});
        break;
      case ControlKind::Button:
        made = Make(L"BUTTON", Wide(c.caption), BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 0, id, at);
        break;
      case ControlKind::CheckBox:
        made = Make(L"BUTTON", Wide(c.caption), BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 0, id, at);
        // A themed check box draws its caption in the theme's colour; a red one is drawn unthemed.
        if (c.redCaption) SetWindowTheme(made, L"", L"");
        break;
      case ControlKind::DropDownList:
        made = Make(WC_COMBOBOXW, L"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 0, id,
                    {nullptr, {rect.x, rect.y, rect.width, rect.height + kDropDownHeight}, false, 0, false});
        break;
      case ControlKind::RadioGroup: {
        made = Make(L"BUTTON", Wide(c.caption), BS_GROUPBOX | WS_GROUP, 0, id, at);
        lowest.insert(lowest.begin(), made);
        // Items fill the columns top to bottom below the caption, each column an
        // equal share of the width; arrows move within the group as in a dialog.
        const int count = static_cast<int>(c.items.size());
        const int perColumn = (count + c.columns - 1) / c.columns;
        const int itemWidth = (rect.width - 10) / c.columns;
        const int itemHeight = std::max(rect.height - kGroupCaptionHeight - 5, perColumn) / perColumn;
        std::vector<HWND>& items = radioItems_[c.id];
        for (int i = 0; i < count; ++i) {
          const Rect place{rect.x + kGroupItemIndent + i / perColumn * itemWidth,
                           rect.y + kGroupCaptionHeight + 1 + i % perColumn * itemHeight, itemWidth, itemHeight};
          items.push_back(Make(L"BUTTON", Wide(c.items[i]),
                               BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP | WS_TABSTOP : 0), 0,
                               ItemCommandId(c.id, i), {nullptr, place, false, 0, false}));
        }
        break;
      }
      case ControlKind::GroupBox:
        made = Make(L"BUTTON", Wide(c.caption), BS_GROUPBOX | WS_GROUP, 0, id, at);
        lowest.push_back(made);
        break;
      case ControlKind::SamplePanel:
        made = Make(L"STATIC", L"", SS_OWNERDRAW | WS_GROUP, 0, id, at);
        break;
    }
    controls_[c.id] = made;
  }
  // The tab strip and the boxes are drawn first, the controls on them over them.
  lowest.push_back(controls_.at(ControlId::LineTabs));
  for (HWND box : lowest) {
    if (box != lowest.back()) SetWindowSubclass(box, GroupBoxProc, 0, 0);
    SetWindowPos(box, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

HFONT SettingsWindowWin32::FontOf(const Placed& placement) {
  const int pixels = placement.fontPixels ? placement.fontPixels : kWindowFontPixels;
  HFONT& font = fonts_[pixels];
  if (!font)
    font = CreateFontW(-MulDiv(pixels, dpi_, 96), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face_.c_str());
  return font;
}

// A label left of the box it names ends before that box: where its text at the
// table's size would run under the box (a Japanese face wider than the one the
// table was drawn for), it takes the largest smaller size that fits.
int SettingsWindowWin32::FittingFontPixels(const Control& label, const std::wstring& text) {
  const int pixels = label.fontPixels ? label.fontPixels : kWindowFontPixels;
  const auto named = std::ranges::find(Controls(), label.captionOf, &Control::id);
  if (label.captionOf == ControlId::None || named == Controls().end() || named->rect.x <= label.rect.x)
    return label.fontPixels;
  const int room = MulDiv(InClient(*named).x - InClient(label).x - 2, dpi_, 96);
  const HDC dc = GetDC(window_);
  int fitting = pixels;
  for (; fitting > pixels * 3 / 4; --fitting) {
    const HGDIOBJ old = SelectObject(dc, FontOf({nullptr, {}, true, fitting, false}));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    if (size.cx < room) break;
  }
  ReleaseDC(window_, dc);
  return fitting == pixels ? label.fontPixels : fitting;
}

// The table's rectangle scaled to the window's dpi; a label takes the size of its text.
RECT SettingsWindowWin32::Geometry(const Placed& p, const std::wstring& text) {
  const auto scale = [this](int value) { return MulDiv(value, dpi_, 96); };
  RECT area{scale(p.rect.x), scale(p.rect.y), scale(p.rect.x + p.rect.width), scale(p.rect.y + p.rect.height)};
  if (p.sizedToText) {
    const HDC dc = GetDC(window_);
    const HGDIOBJ old = SelectObject(dc, FontOf(p));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(window_, dc);
    if (p.aboveEdit) area.top -= size.cy + scale(kCaptionGap);
    area.right = area.left + size.cx + 1;
    area.bottom = area.top + size.cy;
  }
  return area;
}

// The client area of the table's size at the window's dpi, around which the
// frame keeps the size it has (the system has fitted it to the dpi already).
void SettingsWindowWin32::FitFrame() {
  RECT frame, client;
  GetWindowRect(window_, &frame);
  GetClientRect(window_, &client);
  const int width = MulDiv(kWindowWidth, dpi_, 96) + (frame.right - frame.left) - client.right;
  const int height = MulDiv(kWindowHeight, dpi_, 96) + (frame.bottom - frame.top) - client.bottom;
  SetWindowPos(window_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Places every control again for a new dpi, in fonts of that dpi.
void SettingsWindowWin32::Relayout() {
  for (const auto& [pixels, font] : fonts_) DeleteObject(font);
  fonts_.clear();
  FitFrame();
  for (const Placed& p : placed_) {
    wchar_t text[512];
    const int length = GetWindowTextW(p.window, text, 512);
    SendMessageW(p.window, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(p)), FALSE);
    const RECT area = Geometry(p, std::wstring(text, static_cast<std::size_t>(length)));
    SetWindowPos(p.window, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  InvalidateRect(window_, nullptr, TRUE);
}

void SettingsWindowWin32::Show() {
  ShowWindow(window_, SW_SHOWNORMAL);
  const std::vector<HWND> stops = TabStops();
  if (!stops.empty()) SetFocus(stops.front());
  UpdateWindow(window_);
  form_->Shown();
}

LRESULT CALLBACK SettingsWindowWin32::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<SettingsWindowWin32*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<SettingsWindowWin32*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self || !self->form_) return DefWindowProcW(window, message, wParam, lParam);
  // The form catches what its events throw; this catches the window's own.
  try {
    return self->Handle(message, wParam, lParam);
  } catch (const std::exception& error) {
    self->dialogs_->ShowError(error.what());
  } catch (...) {
    self->dialogs_->ShowError("the settings window stopped an action on an unknown failure");
  }
  return 0;
}

LRESULT SettingsWindowWin32::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      Command(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_NOTIFY: {
      const auto* notice = reinterpret_cast<const NMHDR*>(lParam);
      if (notice->hwndFrom == controls_.at(ControlId::LineTabs)) {
        // Only the user's switch notifies; TCM_SETCURSEL does not.
        if (notice->code == TCN_SELCHANGING) tabBefore_ = LineTab();
        if (notice->code == TCN_SELCHANGE) {
          form_->LeaveLineTab(tabBefore_);
          form_->EnterLineTab(LineTab());
        }
      }
      return 0;
    }
    case kBoxLeft:
      for (const LeftBoxAction& left : kLeftBoxActions)
        if (left.box == static_cast<ControlId>(wParam)) ((*form_).*left.action)();
      return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      const HDC dc = reinterpret_cast<HDC>(wParam);
      const HWND control = reinterpret_cast<HWND>(lParam);
      SetBkMode(dc, TRANSPARENT);
      const bool red = std::ranges::any_of(Controls(), [&](const Control& c) {
        return c.redCaption && controls_.at(c.id) == control;
      });
      SetTextColor(dc, red ? RGB(255, 0, 0) : GetSysColor(COLOR_BTNTEXT));
      if (const HBRUSH page = tabBackground_.For(controls_.at(ControlId::LineTabs), control, dc))
        return reinterpret_cast<LRESULT>(page);
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item->hwndItem == controls_.at(ControlId::SamplePanel)) sample_.Paint(item->hDC, item->rcItem, dpi_);
      return TRUE;
    }
    case WM_ACTIVATE:
      // A dialog's habit: the focus comes back where it was when the window is active again.
      if (LOWORD(wParam) == WA_INACTIVE) {
        focusBeforeDeactivation_ = GetFocus();
      } else if (focusBeforeDeactivation_ && IsChild(window_, focusBeforeDeactivation_)) {
        SetFocus(focusBeforeDeactivation_);
        return 0;
      }
      break;
    case WM_DPICHANGED: {
      dpi_ = HIWORD(wParam);
      tabBackground_.Reset();
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(window_, nullptr, suggested->left, suggested->top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      Relayout();
      return 0;
    }
    case WM_TIMER:
      if (wParam != kKeeperStatusTimer) break;
      ShowKeeperStatus();
      return 0;
    case WM_CLOSE:
      if (form_->Close()) DestroyWindow(window_);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

void SettingsWindowWin32::Command(int id, int code) {
  // Esc; Enter has no default button to press in this window, but presses a focused button.
  if (id == IDCANCEL) {
    PostMessageW(window_, WM_CLOSE, 0, 0);
    return;
  }
  if (id == IDOK) {
    const HWND focus = GetFocus();
    if (IsChild(window_, focus) && (SendMessageW(focus, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON))
      SendMessageW(focus, BM_CLICK, 0, 0);
    return;
  }
  if (id == CommandId(ControlId::FontBox) && code == CBN_SELCHANGE) {
    form_->FontPicked();
    return;
  }
  if (code != BN_CLICKED) return;
  for (const ButtonAction& b : kButtonActions)
    if (id == CommandId(b.button)) (form_.get()->*b.action)();
}

LRESULT CALLBACK SettingsWindowWin32::EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam,
                                               UINT_PTR id, DWORD_PTR self) {
  auto* window = reinterpret_cast<SettingsWindowWin32*>(self);
  try {
    return window->HandleEdit(edit, ControlOf(static_cast<ControlId>(id)), message, wParam, lParam);
  } catch (const std::exception& error) {
    window->dialogs_->ShowError(error.what());
  } catch (...) {
    window->dialogs_->ShowError("the settings window stopped an action on an unknown failure");
  }
  return 0;
}

LRESULT SettingsWindowWin32::HandleEdit(HWND edit, const Control& control, UINT message, WPARAM wParam,
                                        LPARAM lParam) {
  if (message == WM_CHAR && control.input.numeric && form_) {
    const auto character = static_cast<char32_t>(wParam);
    if (!PassesNumericFilter(character, control.input.minusAllowed)) {
      form_->KeyRefused();
      return 0;
    }
    // The limit holds for typing only; text the program or a paste sets is never cut.
    DWORD start = 0, end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const int kept = GetWindowTextLengthW(edit) - static_cast<int>(end - start);
    if (character != 8 && control.input.maxLength > 0 && kept >= control.input.maxLength) return 0;
  }
  if (message == WM_KILLFOCUS && form_) {
    // Left for another control of this window, not for a dialog, a menu or another program.
    const HWND next = reinterpret_cast<HWND>(wParam);
    const bool watched = std::ranges::any_of(
        kLeftBoxActions, [&](const LeftBoxAction& left) { return left.box == control.id; });
    if (watched && next && (next == window_ || IsChild(window_, next)))
      PostMessageW(window_, kBoxLeft, static_cast<WPARAM>(control.id), 0);
  }
  if (message == WM_NCDESTROY) RemoveWindowSubclass(edit, EditProc, static_cast<UINT_PTR>(control.id));
  return DefSubclassProc(edit, message, wParam, lParam);
}

// The tab stops in the table's order; a radio group is one stop, at its checked item.
std::vector<HWND> SettingsWindowWin32::TabStops() const {
  std::vector<HWND> stops;
  for (ControlId id : TabSequence()) {
    const ControlKind kind = ControlOf(id).kind;
    HWND stop = nullptr;
    if (kind == ControlKind::RadioGroup) {
      const std::vector<HWND>& group = radioItems_.at(id);
      stop = group.front();
      for (HWND item : group)
        if (SendMessageW(item, BM_GETCHECK, 0, 0) == BST_CHECKED) stop = item;
    } else if (kind != ControlKind::GroupBox && kind != ControlKind::SamplePanel && kind != ControlKind::Label) {
      stop = controls_.at(id);
    }
    if (stop && IsWindowVisible(stop) && IsWindowEnabled(stop)) stops.push_back(stop);
  }
  return stops;
}

void SettingsWindowWin32::MoveFocus(bool backwards) {
  const std::vector<HWND> stops = TabStops();
  if (stops.empty()) return;
  HWND focus = GetFocus();
  for (const auto& [group, items] : radioItems_)
    if (std::ranges::find(items, focus) != items.end())
      focus = *std::ranges::find_if(stops, [&](HWND stop) { return std::ranges::find(items, stop) != items.end(); });
  const auto at = std::ranges::find(stops, focus);
  const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(stops.size());
  std::ptrdiff_t index = at == stops.end() ? (backwards ? 0 : -1) : at - stops.begin();
  index = (index + (backwards ? count - 1 : 1)) % count;
  SetFocus(stops[static_cast<std::size_t>(index)]);
  if (Is(stops[static_cast<std::size_t>(index)], L"EDIT"))
    SendMessageW(stops[static_cast<std::size_t>(index)], EM_SETSEL, 0, -1);
}

bool SettingsWindowWin32::PreTranslate(MSG& message) {
  if (message.hwnd != window_ && !IsChild(window_, message.hwnd)) return false;
  if (message.message == WM_KEYDOWN && message.wParam == VK_TAB && !(GetKeyState(VK_CONTROL) & 0x8000)) {
    MoveFocus(GetKeyState(VK_SHIFT) & 0x8000);
    return true;
  }
  return IsDialogMessageW(window_, &message);
}

std::string SettingsWindowWin32::Text(ControlId id) const {
  const HWND control = controls_.at(id);
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return Utf8Text(text);
}

void SettingsWindowWin32::SetText(ControlId id, const std::string& text) {
  SetWindowTextW(controls_.at(id), WideText(text).c_str());
}

namespace {

void FillList(HWND box, const std::vector<std::string>& entries) {
  SendMessageW(box, CB_RESETCONTENT, 0, 0);
  for (const std::string& entry : entries)
    SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WideText(entry).c_str()));
}

void Select(HWND box, int index) {
  const int count = static_cast<int>(SendMessageW(box, CB_GETCOUNT, 0, 0));
  SendMessageW(box, CB_SETCURSEL, index >= 0 && index < count ? index : -1, 0);
}

int Selected(HWND box) { return static_cast<int>(SendMessageW(box, CB_GETCURSEL, 0, 0)); }

}  // namespace

void SettingsWindowWin32::ShowFontList(const std::vector<std::string>& fonts) {
  FillList(controls_.at(ControlId::FontBox), fonts);
}

void SettingsWindowWin32::ShowBrowserHint(const std::string& text) {
  const HWND hint = controls_.at(ControlId::ChromiumHintLabel);
  const std::wstring wide = WideText(text);
  SetWindowTextW(hint, wide.c_str());
  // The label takes the size of its new text.
  const HDC dc = GetDC(hint);
  const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(hint, WM_GETFONT, 0, 0)));
  SIZE size{};
  GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(hint, dc);
  SetWindowPos(hint, nullptr, 0, 0, size.cx + 1, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(hint, text.empty() ? SW_HIDE : SW_SHOWNA);
}

// The label takes the size of its new text, as every label does when it is made.
void SettingsWindowWin32::ShowKeeperStatus() {
  const HWND label = controls_.at(ControlId::KeeperStatusLabel);
  const std::wstring text = WideText(form_->KeeperStatusText());
  wchar_t shown[512];
  const int length = GetWindowTextW(label, shown, 512);
  if (text == std::wstring_view(shown, static_cast<std::size_t>(length))) return;
  SetWindowTextW(label, text.c_str());
  for (const Placed& p : placed_)
    if (p.window == label) {
      const RECT area = Geometry(p, text);
      SetWindowPos(label, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

std::wstring SettingsWindowWin32::Wide(TextId id) const { return WideText(UiText(id, language_)); }

void SettingsWindowWin32::ShowLanguageList(const std::vector<std::string>& languages) {
  FillList(controls_.at(ControlId::LanguageBox), languages);
}

LineFields SettingsWindowWin32::ReadLineFields() const {
  return {Selected(controls_.at(ControlId::LanguageBox)), Selected(controls_.at(ControlId::FontBox)),
          Text(ControlId::SizeEdit), Text(ControlId::WeightEdit), Text(ControlId::OutlineWidthEdit)};
}

void SettingsWindowWin32::ShowLineFields(const LineFields& fields) {
  Select(controls_.at(ControlId::FontBox), fields.fontIndex);
  Select(controls_.at(ControlId::LanguageBox), fields.language);
  SetText(ControlId::WeightEdit, fields.weight);
  SetText(ControlId::SizeEdit, fields.size);
  SetText(ControlId::OutlineWidthEdit, fields.outlineWidth);
}

std::string SettingsWindowWin32::ReadText(ControlId box) const { return Text(box); }

void SettingsWindowWin32::ShowText(ControlId box, const std::string& text) { SetText(box, text); }

bool SettingsWindowWin32::ReadCheck(ControlId box) const {
  return SendMessageW(controls_.at(box), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void SettingsWindowWin32::ShowCheck(ControlId box, bool checked) {
  SendMessageW(controls_.at(box), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

int SettingsWindowWin32::ReadChoice(ControlId group) const {
  const std::vector<HWND>& items = radioItems_.at(group);
  for (std::size_t i = 0; i < items.size(); ++i)
    if (SendMessageW(items[i], BM_GETCHECK, 0, 0) == BST_CHECKED) return static_cast<int>(i);
  return -1;
}

void SettingsWindowWin32::ShowChoice(ControlId group, int item) {
  const std::vector<HWND>& items = radioItems_.at(group);
  item = std::clamp(item, -1, static_cast<int>(items.size()) - 1);
  for (std::size_t i = 0; i < items.size(); ++i)
    SendMessageW(items[i], BM_SETCHECK, static_cast<int>(i) == item ? BST_CHECKED : BST_UNCHECKED, 0);
}

void SettingsWindowWin32::ShowSample(const SampleView& sample) {
  sample_.Show(sample, face_);
  InvalidateRect(controls_.at(ControlId::SamplePanel), nullptr, FALSE);
}

int SettingsWindowWin32::LineTab() const {
  return static_cast<int>(SendMessageW(controls_.at(ControlId::LineTabs), TCM_GETCURSEL, 0, 0));
}

Point SettingsWindowWin32::WindowPosition() const {
  RECT frame{};
  GetWindowRect(window_, &frame);
  return {frame.left, frame.top};
}

void SettingsWindowWin32::MoveWindow(Point topLeft) {
  SetWindowPos(window_, nullptr, topLeft.x, topLeft.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {

BOOL CALLBACK AddScreen(HMONITOR, HDC, LPRECT area, LPARAM screens) {
  reinterpret_cast<std::vector<Rect>*>(screens)->push_back(
      {area->left, area->top, area->right - area->left, area->bottom - area->top});
  return TRUE;
}

}  // namespace

std::vector<Rect> SettingsWindowWin32::ScreenRects() const {
  std::vector<Rect> screens;
  EnumDisplayMonitors(nullptr, nullptr, AddScreen, reinterpret_cast<LPARAM>(&screens));
  return screens;
}

int RunMessageLoop(SettingsWindowWin32& window) {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (window.PreTranslate(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}

}  // namespace rvx
