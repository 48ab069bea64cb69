/*
 * Creates the settings window and carries traffic both ways between its Win32 controls and the
 * form. Messages enter through WindowProc, which finds the object in the window's user data and
 * hands them to Handle; Handle and Command then call the form. The form answers through the
 * FormView methods, which read and write controls looked up in the layout. Until form_ is set, at
 * the end of the constructor, messages get default processing, so handlers may count on the
 * layout, the keys and the form. Show starts a chain of one-shot timers that fills the slow lists
 * after painting, and RunMessageLoop drives it all until WM_DESTROY posts the quit message.
 */
#include "window_win32/settings_window_win32.h"

#include <commctrl.h>

#include <algorithm>
#include <exception>

#include "form/failure_message.h"
#include "platform/desktop_session.h"
#include "launch/keeper_start.h"
#include "platform/platform_services.h"
#include "platform/program_icon_win32.h"
#include "platform/wide_text_win32.h"
#include "window_win32/numeric_key_filter_win32.h"
#include "window_win32/win32_form_desktop.h"
#include "window_win32/win32_form_dialogs.h"

namespace rvx {

namespace {

constexpr wchar_t kWindowClass[] = L"RvxSettingsWindow";
// A style box was left for another control of the window; wParam: the box's ControlId.
constexpr UINT kBoxLeft = WM_APP + 1;
// The timer that fills the font list. A timer's message comes only once no
// window of the thread waits to be painted.
constexpr UINT_PTR kFontListTimer = 1;
// The timer that fills the microphone box, set once the font list is in: the
// first listing loads the system's audio drivers, and the window answers
// whatever came meanwhile before it does.
constexpr UINT_PTR kMicrophoneListTimer = 3;
// The timer that brings the caption keeper's status line up to date every second.
constexpr UINT_PTR kKeeperStatusTimer = 2;
// The timer that gives a button showing a notice its caption back.
constexpr UINT_PTR kButtonNoticeTimer = 4;

// The static's initializer runs once per process, so a second window reuses the class and its
// `procedure` argument is ignored. A failed registration shows up later, when CreateWindowExW
// returns null.
void RegisterWindowClass(WNDPROC procedure) {
  static const bool registered = [procedure] {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TAB_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(RVX_PROGRAM_ICON));
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = kWindowClass;
    return RegisterClassExW(&windowClass) != 0;
  }();
  (void)registered;
}

// Resetting the box also drops its selection, so a caller that wants an entry chosen must call
// Select afterwards.
void FillList(HWND box, const std::vector<std::string>& entries) {
  SendMessageW(box, CB_RESETCONTENT, 0, 0);
  for (const std::string& entry : entries)
    SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WideText(entry).c_str()));
}

// An index outside the list clears the selection: with 5 entries, 4 selects the last, while 5 and
// -2 both become -1. In an empty box every index does.
void Select(HWND box, int index) {
  const int count = static_cast<int>(SendMessageW(box, CB_GETCOUNT, 0, 0));
  SendMessageW(box, CB_SETCURSEL, index >= 0 && index < count ? index : -1, 0);
}

// Gives CB_ERR, which is -1, when nothing is chosen; Select takes the same -1 back to mean no
// choice.
int Selected(HWND box) { return static_cast<int>(SendMessageW(box, CB_GETCURSEL, 0, 0)); }

BOOL CALLBACK AddScreen(HMONITOR, HDC, LPRECT area, LPARAM screens) {
  // Turns edges into position and size: a screen from left 1920 to right 3840 is stored with left
  // 1920 and width 1920.
  reinterpret_cast<std::vector<Rect>*>(screens)->push_back(
      {area->left, area->top, area->right - area->left, area->bottom - area->top});
  // TRUE keeps the enumeration going to the next monitor.
  return TRUE;
}

// Shows the text in the label, which takes the size of its new text.
void ShowLabelText(HWND label, const std::wstring& text) {
  SetWindowTextW(label, text.c_str());
  const HDC dc = GetDC(label);
  // A fresh DC holds the system's default font, so the label's own is selected first; otherwise
  // the measured size would not fit the text as drawn.
  const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(label, dc);
  // SWP_NOMOVE makes the two zeros ignored: the label grows or shrinks from its fixed top left
  // corner.
  SetWindowPos(label, nullptr, 0, 0, size.cx + 1, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

SettingsWindowWin32::SettingsWindowWin32(FormDialogs* dialogs, FormDesktop* desktop, PlatformServices* platform,
                                         FontListSource fontList, UiLanguage language,
                                         MicrophoneListSource microphones)
    : language_(language) {
  // For each of the three services a null argument means one is made and owned here; a passed one
  // is only borrowed and must outlive the window object.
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
    ownPlatform_ = MakePlatformServices(CurrentDisplaySession(*display), display,
                                        KeeperStarters(/*endsAtOnce=*/false));
    platform = ownPlatform_.get();
  }
  dialogs_ = dialogs;
  RegisterWindowClass(WindowProc);
  // `this` travels as the creation parameter; WindowProc picks it up in WM_NCCREATE, before this
  // call returns.
  window_ = CreateWindowExW(0, kWindowClass, WideText(UiText(TextId::WindowTitle, language_)).c_str(),
                            WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN,
                            CW_USEDEFAULT, CW_USEDEFAULT, kWindowWidth, kWindowHeight, nullptr, nullptr,
                            GetModuleHandleW(nullptr), this);
  if (!window_)
    throw std::runtime_error(
        UiMessage(TextId::SettingsWindowNotCreated, {{"{reason}", SystemMessage(GetLastError())}}, language_));
  // Only the dialogs and desktop made here learn their owner window; passed ones are left as they
  // came.
  if (ownDialogs_) ownDialogs_->SetOwner(window_);
  if (ownDesktop_) ownDesktop_->SetOwner(window_);
  // The layout comes first because control() goes through it: the keys, WatchEdits and the hiding
  // of labels below all look controls up.
  layout_ = std::make_unique<WindowLayout>(window_, language_);
  keys_ = std::make_unique<DialogKeys>(window_, *layout_);
  WatchEdits();
  ShowWindow(control(ControlId::ChromiumHintLabel), SW_HIDE);
  for (const Control& c : Controls())
    if (c.note) ShowWindow(control(c.id), SW_HIDE);
  // The form gets this window as its view, so it is made once the controls exist. As the last
  // member declared it is also destroyed first, before the owned services it was given.
  form_ = std::make_unique<SettingsForm>(*this, *dialogs, *desktop, *platform, std::move(fontList), language_,
                                         std::move(microphones));
  SetTimer(window_, kKeeperStatusTimer, 1000, nullptr);
}

SettingsWindowWin32::~SettingsWindowWin32() {
  // After a close by the user the window is already gone and only the object is left to clean up.
  if (IsWindow(window_)) {
    // With the pointer cleared, the messages DestroyWindow sends get default processing: the form
    // hears nothing and WM_DESTROY posts no quit message.
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
}

// Every edit takes the longest text a value can hold; a style box tells the
// form when the user leaves it, a numeric one filters the keys typed into it.
void SettingsWindowWin32::WatchEdits() {
  for (const Control& c : Controls()) {
    if (c.kind != ControlKind::Edit && c.kind != ControlKind::LabeledEdit) continue;
    const HWND edit = control(c.id);
    SendMessageW(edit, EM_SETLIMITTEXT, kLongestBoxText, 0);
    // The control's id serves as the subclass id, which is how the one EditProc shared by all
    // edits knows which box it serves.
    SetWindowSubclass(edit, EditProc, static_cast<UINT_PTR>(c.id), reinterpret_cast<DWORD_PTR>(this));
    if (c.input.numeric)
      InstallNumericKeyFilter(edit, c.input.minusAllowed, c.input.maxLength, [this] {
        // The filter is installed before the constructor makes the form, hence the test.
        if (form_) form_->KeyRefused();
      });
  }
}

void SettingsWindowWin32::Show() {
  ShowWindow(window_, SW_SHOWNORMAL);
  keys_->FocusFirst();
  // Paints at once instead of waiting for the message loop, so the window's first picture is there
  // before the form is told and any list is filled.
  UpdateWindow(window_);
  form_->Shown();
  SetTimer(window_, kFontListTimer, USER_TIMER_MINIMUM, nullptr);
}

LRESULT CALLBACK SettingsWindowWin32::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // WM_NCCREATE carries the object's pointer. Messages that arrive before it find null user data
  // and fall through to DefWindowProcW.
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
    self->dialogs_->ShowError(ErrorMessage(error, self->language_));
  } catch (...) {
    self->dialogs_->ShowError(std::string(UiText(TextId::ActionStoppedOnUnknownFailure, self->language_)));
  }
  // A message whose handling threw counts as handled once the error is shown; an exception must
  // not unwind into the system code that called this procedure.
  return 0;
}

LRESULT SettingsWindowWin32::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      Command(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_NOTIFY: {
      const auto* notice = reinterpret_cast<const NMHDR*>(lParam);
      // TCN_SELCHANGING comes while the old tab is still current, TCN_SELCHANGE once the new one
      // is. Going from tab 0 to tab 2 stores 0, then leaves 0 and enters 2. Leaving comes first
      // because all lines share the same boxes, which entering may overwrite.
      if (notice->hwndFrom == control(ControlId::LineTabs)) {
        // Only the user's switch notifies; TCM_SETCURSEL does not.
        if (notice->code == TCN_SELCHANGING) tabBefore_ = LineTab();
        if (notice->code == TCN_SELCHANGE) {
          form_->LeaveLineTab(tabBefore_);
          form_->EnterLineTab(LineTab());
        }
      }
      // For TCN_SELCHANGING a zero result also permits the switch.
      return 0;
    }
    case kBoxLeft:
      for (const LeftBoxAction& left : kLeftBoxActions)
        if (left.box == static_cast<ControlId>(wParam)) ((*form_).*left.action)();
      return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      const HDC dc = reinterpret_cast<HDC>(wParam);
      const HWND sender = reinterpret_cast<HWND>(lParam);
      SetBkMode(dc, TRANSPARENT);
      // The message names only the sending control's handle, so the table is searched for a red
      // row with that handle.
      const bool red = std::ranges::any_of(Controls(), [&](const Control& c) {
        return c.redCaption && control(c.id) == sender;
      });
      SetTextColor(dc, red ? RGB(255, 0, 0) : GetSysColor(COLOR_BTNTEXT));
      // A null brush means the tab page's background does not apply to this control, and the plain
      // button face is used instead.
      if (const HBRUSH page = tabBackground_.For(control(ControlId::LineTabs), sender, dc))
        return reinterpret_cast<LRESULT>(page);
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item->hwndItem == control(ControlId::SamplePanel))
        sample_.Paint(item->hDC, item->rcItem, layout_->dpi());
      return TRUE;
    }
    case WM_ACTIVATE:
      if (keys_->Activate(wParam)) return 0;
      break;
    case WM_DPICHANGED: {
      // Dropped before the layout is rescaled, so the background is not reused from the old scale.
      tabBackground_.Reset();
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      // Only the suggested position is taken; SWP_NOSIZE leaves the size alone here.
      SetWindowPos(window_, nullptr, suggested->left, suggested->top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      layout_->ScaleTo(HIWORD(wParam));
      return 0;
    }
    case WM_TIMER:
      if (wParam == kKeeperStatusTimer) {
        form_->WatchBrowserStart();
        ShowKeeperStatus();
        return 0;
      }
      if (wParam == kButtonNoticeTimer) {
        // Windows timers repeat until killed. The one-shot timers are killed before their work, so
        // a message loop run during that work cannot start it a second time.
        KillTimer(window_, kButtonNoticeTimer);
        EndButtonNotice();
        return 0;
      }
      if (wParam == kMicrophoneListTimer) {
        KillTimer(window_, kMicrophoneListTimer);
        form_->MicrophoneListWanted();
        return 0;
      }
      // A timer that is none of ours goes on to DefWindowProcW.
      if (wParam != kFontListTimer) break;
      KillTimer(window_, kFontListTimer);
      form_->FontListWanted();
      SetTimer(window_, kMicrophoneListTimer, USER_TIMER_MINIMUM, nullptr);
      return 0;
    case WM_CLOSE:
      // The form may refuse to close; returning 0 without default processing then keeps the window
      // open.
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
  // The dialog keys see each command first, and one they take goes no further.
  if (keys_->Command(id)) return;
  if (id == CommandId(ControlId::FontBox)) {
    // The user reaches the font box before the list has filled: it fills now.
    if (code == CBN_SETFOCUS || code == CBN_DROPDOWN) form_->FontListWanted();
    if (code == CBN_SELCHANGE) form_->FontPicked();
    return;
  }
  if (id == CommandId(ControlId::LanguageBox)) {
    if (code == CBN_SELCHANGE) form_->LanguagePicked();
    return;
  }
  if (id == CommandId(ControlId::MicrophoneBox)) {
    // Devices come and go: the list is read anew each time the box opens.
    if (code == CBN_DROPDOWN) form_->MicrophoneListWanted();
    if (code == CBN_SELCHANGE) form_->MicrophonePicked();
    return;
  }
  // Past the boxes only clicks count, so other notifications, such as an edit's, end here.
  if (code != BN_CLICKED) return;
  // An id missing from both tables does nothing. The plain pointer from get() is needed because
  // unique_ptr has no ->* operator.
  for (const ButtonAction& b : kButtonActions)
    if (id == CommandId(b.button)) (form_.get()->*b.action)();
  for (const CheckAction& c : kCheckActions)
    if (id == CommandId(c.check)) (form_.get()->*c.action)();
}

// A style box is left for another control of this window, not for a dialog, a
// menu or another program.
LRESULT CALLBACK SettingsWindowWin32::EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam,
                                               UINT_PTR id, DWORD_PTR self) {
  const auto box = static_cast<ControlId>(id);
  if (message == WM_KILLFOCUS) {
    const HWND window = reinterpret_cast<SettingsWindowWin32*>(self)->window_;
    const HWND next = reinterpret_cast<HWND>(wParam);
    const bool watched =
        std::ranges::any_of(kLeftBoxActions, [&](const LeftBoxAction& left) { return left.box == box; });
    // `next` is null when the focus goes to another program, and a dialog is not a child of this
    // window, so neither counts. The message is posted, not sent, so the form acts after the focus
    // change is complete.
    if (watched && next && (next == window || IsChild(window, next)))
      PostMessageW(window, kBoxLeft, static_cast<WPARAM>(box), 0);
  } else if (message == WM_NCDESTROY) {
    // WM_NCDESTROY is the last message an edit gets, so the subclass is taken off here.
    RemoveWindowSubclass(edit, EditProc, id);
  }
  return DefSubclassProc(edit, message, wParam, lParam);
}

bool SettingsWindowWin32::PreTranslate(MSG& message) { return keys_->PreTranslate(message); }

std::string SettingsWindowWin32::Text(ControlId id) const {
  const HWND box = control(id);
  // One extra place holds the terminator, and the resize cuts to what was really copied: for "90."
  // the buffer has 4 places and the result 3 characters.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(box)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(box, text.data(), static_cast<int>(text.size()))));
  return Utf8Text(text);
}

void SettingsWindowWin32::SetText(ControlId id, const std::string& text) {
  SetWindowTextW(control(id), WideText(text).c_str());
}

void SettingsWindowWin32::ShowFontList(const std::vector<std::string>& fonts, int selected) {
  FillList(control(ControlId::FontBox), fonts);
  Select(control(ControlId::FontBox), selected);
}

void SettingsWindowWin32::ShowBrowserHint(const std::string& text) {
  const HWND hint = control(ControlId::ChromiumHintLabel);
  ShowLabelText(hint, WideText(text));
  // SW_SHOWNA shows the label without activating it.
  ShowWindow(hint, text.empty() ? SW_HIDE : SW_SHOWNA);
}

void SettingsWindowWin32::ShowButtonNotice(ControlId button, const std::string& text, int milliseconds) {
  // Only one button shows a notice at a time: a notice on another button first restores the
  // earlier one's caption.
  if (noticeButton_ != button) EndButtonNotice();
  noticeButton_ = button;
  SetWindowTextW(control(button), WideText(text).c_str());
  // A later notice restarts the time.
  SetTimer(window_, kButtonNoticeTimer, static_cast<UINT>(milliseconds), nullptr);
}

void SettingsWindowWin32::EndButtonNotice() {
  if (noticeButton_ == ControlId::None) return;
  // The caption comes from the control table rather than from the button, so a second notice on
  // the same button cannot be mistaken for its caption.
  SetWindowTextW(control(noticeButton_), WideText(UiText(ControlOf(noticeButton_).caption, language_)).c_str());
  noticeButton_ = ControlId::None;
}

void SettingsWindowWin32::ShowNote(ControlId label, const std::string& text) {
  const HWND note = control(label);
  ShowLabelText(note, WideText(text));
  ShowWindow(note, text.empty() ? SW_HIDE : SW_SHOWNA);
}

void SettingsWindowWin32::ShowKeeperStatus() {
  const HWND label = control(ControlId::KeeperStatusLabel);
  const std::wstring text = WideText(form_->KeeperStatusText());
  wchar_t shown[512];
  const int length = GetWindowTextW(label, shown, 512);
  // Runs every second, so the label is touched only when its text differs; rewriting it each time
  // would repaint it for nothing.
  if (text != std::wstring_view(shown, static_cast<std::size_t>(length))) ShowLabelText(label, text);
}

void SettingsWindowWin32::ShowLanguageList(const std::vector<std::string>& languages) {
  // Leaves the box without a choice; ShowLineFields sets one.
  FillList(control(ControlId::LanguageBox), languages);
}

void SettingsWindowWin32::ShowMicrophoneList(const std::vector<std::string>& entries, int selected) {
  FillList(control(ControlId::MicrophoneBox), entries);
  Select(control(ControlId::MicrophoneBox), selected);
}

int SettingsWindowWin32::ReadMicrophoneChoice() const { return Selected(control(ControlId::MicrophoneBox)); }

LineFields SettingsWindowWin32::ReadLineFields() const {
  // The values must stand in the order LineFields declares its members.
  return {Selected(control(ControlId::LanguageBox)), Selected(control(ControlId::FontBox)),
          Text(ControlId::SizeEdit), Text(ControlId::WeightEdit), Text(ControlId::OutlineWidthEdit)};
}

void SettingsWindowWin32::ShowLineFields(const LineFields& fields) {
  // The index is checked against the entries in the box now: before the font list is filled the
  // box stays blank, and ReadLineFields reads -1.
  Select(control(ControlId::FontBox), fields.fontIndex);
  Select(control(ControlId::LanguageBox), fields.language);
  SetText(ControlId::WeightEdit, fields.weight);
  SetText(ControlId::SizeEdit, fields.size);
  SetText(ControlId::OutlineWidthEdit, fields.outlineWidth);
}

std::string SettingsWindowWin32::ReadText(ControlId box) const { return Text(box); }

void SettingsWindowWin32::ShowText(ControlId box, const std::string& text) { SetText(box, text); }

bool SettingsWindowWin32::ReadCheck(ControlId box) const {
  return SendMessageW(control(box), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void SettingsWindowWin32::ShowCheck(ControlId box, bool checked) {
  SendMessageW(control(box), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

int SettingsWindowWin32::ReadChoice(ControlId group) const {
  const std::vector<HWND>& items = layout_->items(group);
  for (std::size_t i = 0; i < items.size(); ++i)
    if (SendMessageW(items[i], BM_GETCHECK, 0, 0) == BST_CHECKED) return static_cast<int>(i);
  // No item is checked, the state ShowChoice sets for -1.
  return -1;
}

void SettingsWindowWin32::ShowChoice(ControlId group, int item) {
  const std::vector<HWND>& items = layout_->items(group);
  // In a group of 3 items, 7 becomes 2 and -4 becomes -1, which unchecks all. An empty group gives
  // -1 and the loop does nothing.
  item = std::clamp(item, -1, static_cast<int>(items.size()) - 1);
  // Every item is written because BM_SETCHECK does not uncheck the others in the group.
  for (std::size_t i = 0; i < items.size(); ++i)
    SendMessageW(items[i], BM_SETCHECK, static_cast<int>(i) == item ? BST_CHECKED : BST_UNCHECKED, 0);
}

void SettingsWindowWin32::ShowSample(const SampleView& sample) {
  sample_.Show(sample, layout_->face());
  // The drawing happens later, in WM_DRAWITEM. No erase is asked for, since the painter covers the
  // whole panel itself.
  InvalidateRect(control(ControlId::SamplePanel), nullptr, FALSE);
}

int SettingsWindowWin32::LineTab() const {
  return static_cast<int>(SendMessageW(control(ControlId::LineTabs), TCM_GETCURSEL, 0, 0));
}

Point SettingsWindowWin32::WindowPosition() const {
  RECT frame{};
  // The outer frame in screen coordinates, the same point MoveWindow sets, so a position read here
  // can be given back unchanged.
  GetWindowRect(window_, &frame);
  return {frame.left, frame.top};
}

void SettingsWindowWin32::MoveWindow(Point topLeft) {
  SetWindowPos(window_, nullptr, topLeft.x, topLeft.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::vector<Rect> SettingsWindowWin32::ScreenRects() const {
  std::vector<Rect> screens;
  // The call returns only after the last monitor, so the pointer to the local list stays valid
  // throughout. Screens left of or above the primary one have negative coordinates.
  EnumDisplayMonitors(nullptr, nullptr, AddScreen, reinterpret_cast<LPARAM>(&screens));
  return screens;
}

int RunMessageLoop(SettingsWindowWin32& window) {
  MSG message;
  // GetMessageW gives 0 for the quit message and -1 on an error; comparing with > 0 ends the loop
  // for both.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (window.PreTranslate(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // For the quit message this is the code given to PostQuitMessage, 0 from WM_DESTROY.
  return static_cast<int>(message.wParam);
}

}  // namespace rvx
