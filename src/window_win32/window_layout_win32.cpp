#include "window_win32/window_layout_win32.h"

#include <commctrl.h>
#include <uxtheme.h>

#include <algorithm>
#include <stdexcept>
#include <string_view>

#include "platform/wide_text_win32.h"
#include "window_win32/screen_fonts_win32.h"

namespace rvx {

namespace {

// The drop-down part of a list below its selection field, at 96 dpi.
constexpr int kDropDownHeight = 240;
// A radio group's caption and the distance of its items from the box's left edge, at 96 dpi.
constexpr int kGroupCaptionHeight = 14;
constexpr int kGroupItemIndent = 8;
// A labeled edit's caption stands this far above the edit, at 96 dpi.
constexpr int kCaptionGap = 3;

int ItemCommandId(ControlId group, int item) { return 1000 + 10 * static_cast<int>(group) + item; }

Rect Offset(Rect rect, const Rect& origin) {
  rect.x += origin.x;
  rect.y += origin.y;
  return rect;
}

// Where a control sits in the window's client area: the table gives places
// within the parent, and every control here is a child of the window itself.
// A narrow number box gives its digits the room its inner margins would take:
// "900" shows whole in the weight box in a face with wide digits. A new font
// brings the margins back, so this follows every font change.
void KeepDigitsRoom(HWND box, int dpi) {
  wchar_t windowClass[16];
  if (!GetClassNameW(box, windowClass, 16) || std::wstring_view(windowClass) != L"Edit") return;
  RECT area;
  GetWindowRect(box, &area);
  if (area.right - area.left >= MulDiv(50, dpi, 96)) return;
  SendMessageW(box, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(1, 1));
}

Rect InClient(const Control& control) {
  Rect rect = control.rect;
  for (ControlId parent = control.parent; parent != ControlId::None; parent = ControlOf(parent).parent)
    rect = Offset(rect, ControlOf(parent).rect);
  return rect;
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

int CommandId(ControlId id) { return 100 + static_cast<int>(id); }

WindowLayout::WindowLayout(HWND window, UiLanguage language)
    : window_(window),
      language_(language),
      face_(WindowFace(language)),
      dpi_(static_cast<int>(GetDpiForWindow(window))) {
  FitFrame();
  BuildControls();
}

WindowLayout::~WindowLayout() {
  for (const auto& [pixels, font] : fonts_) DeleteObject(font);
}

std::wstring WindowLayout::Wide(TextId id) const { return WideText(UiText(id, language_)); }

// Each control is made at its place and in its font, which spares a move of
// every control after the start.
HWND WindowLayout::Make(const wchar_t* windowClass, const std::wstring& text, DWORD style, DWORD extendedStyle,
                        int id, Placed placement) {
  const RECT area = Geometry(placement, text);
  const HWND made = CreateWindowExW(extendedStyle, windowClass, text.c_str(),
                                    WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, area.left, area.top,
                                    area.right - area.left, area.bottom - area.top, window_,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                                    nullptr);
  // The window stands unfinished without it.
  if (!made)
    throw std::runtime_error(
        UiMessage(TextId::SettingsWindowNotCreated, {{"{reason}", SystemMessage(GetLastError())}}, language_));
  SendMessageW(made, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(placement)), FALSE);
  KeepDigitsRoom(made, dpi_);
  placement.window = made;
  placed_.push_back(placement);
  return made;
}

void WindowLayout::BuildControls() {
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
        if (c.kind == ControlKind::LabeledEdit)
          Make(L"STATIC", Wide(c.caption), SS_LEFT | SS_NOPREFIX, 0, -1, {nullptr, rect, true, 0, true});
        break;
      case ControlKind::Button:
        made = Make(L"BUTTON", Wide(c.caption), BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 0, id,
                    {nullptr, rect, false, FittingFontPixels(c, Wide(c.caption)), false});
        break;
      case ControlKind::CheckBox:
        made = Make(L"BUTTON", Wide(c.caption), BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 0, id,
                    {nullptr, rect, false, FittingFontPixels(c, Wide(c.caption)), false});
        // A themed check box draws its caption in the theme's colour; a red one is drawn unthemed.
        if (c.redCaption) SetWindowTheme(made, L"", L"");
        break;
      case ControlKind::DropDownList:
        made = Make(WC_COMBOBOXW, L"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 0, id,
                    {nullptr, {rect.x, rect.y, rect.width, rect.height + kDropDownHeight}, false, 0, false});
        break;
      case ControlKind::RadioGroup: {
        made = Make(L"BUTTON", Wide(c.caption), BS_GROUPBOX | WS_GROUP, 0, id,
                    {nullptr, rect, false, FittingFontPixels(c, Wide(c.caption)), false});
        lowest.insert(lowest.begin(), made);
        // Items fill the columns top to bottom below the caption, each column an
        // equal share of the width; the first starts the group, within which
        // arrows move as in a dialog.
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
        made = Make(L"BUTTON", Wide(c.caption), BS_GROUPBOX | WS_GROUP, 0, id,
                    {nullptr, rect, false, FittingFontPixels(c, Wide(c.caption)), false});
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

HFONT WindowLayout::FontOf(const Placed& placement) {
  const int pixels = placement.fontPixels ? placement.fontPixels : kWindowFontPixels;
  HFONT& font = fonts_[pixels];
  if (!font)
    font = CreateFontW(-MulDiv(pixels, dpi_, 96), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face_.c_str());
  return font;
}

// The width, at 96 dpi, that a control's caption has within the table's places:
// a label left of the box it names ends before that box, a check box's caption
// after its box, a group's title within its frame, a button's caption within its
// edges. 0: the caption may take what it needs.
int WindowLayout::CaptionRoom(const Control& c) const {
  switch (c.kind) {
    case ControlKind::Label: {
      const auto named = std::ranges::find(Controls(), c.captionOf, &Control::id);
      if (c.captionOf == ControlId::None || named == Controls().end() || named->rect.x <= c.rect.x) return 0;
      return InClient(*named).x - InClient(c).x - 2;
    }
    case ControlKind::CheckBox:
      return c.rect.width - 18;
    case ControlKind::GroupBox:
    case ControlKind::RadioGroup:
      return c.rect.width - 2 * kGroupItemIndent;
    case ControlKind::Button:
      return c.rect.width - 6;
    default:
      return 0;
  }
}

// Where a caption at the table's size would not fit its room (a face wider than
// the one the table was drawn for: a Japanese face, or the wide face Wine puts
// in the place of the system's own), it takes the largest smaller size that
// fits, down to three quarters of it.
int WindowLayout::FittingFontPixels(const Control& label, const std::wstring& text) {
  const int pixels = label.fontPixels ? label.fontPixels : kWindowFontPixels;
  if (CaptionRoom(label) <= 0 || text.empty()) return label.fontPixels;
  const int room = MulDiv(CaptionRoom(label), dpi_, 96);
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
RECT WindowLayout::Geometry(const Placed& p, const std::wstring& text) {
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
void WindowLayout::FitFrame() {
  RECT frame, client;
  GetWindowRect(window_, &frame);
  GetClientRect(window_, &client);
  const int width = MulDiv(kWindowWidth, dpi_, 96) + (frame.right - frame.left) - client.right;
  const int height = MulDiv(kWindowHeight, dpi_, 96) + (frame.bottom - frame.top) - client.bottom;
  SetWindowPos(window_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void WindowLayout::ScaleTo(int dpi) {
  dpi_ = dpi;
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
    KeepDigitsRoom(p.window, dpi_);
  }
  InvalidateRect(window_, nullptr, TRUE);
}

}  // namespace rvx
