// The window start benchmark's baseline: a plain Win32 window of the settings
// window's size with the same controls at the same places in the same face, and
// nothing else (no settings file, no font list, no form).
#include <windows.h>
#include <commctrl.h>

#include "form/control_table.h"
#include "platform/wide_text_win32.h"
#include "window_win32/screen_fonts_win32.h"

namespace {

// Builds one top-level window from the control table, turns each entry into one or more native
// child windows, and then serves messages until that window is destroyed. wWinMain drives it in a
// fixed order: window class, shared font, top-level window, children, message loop. Child reads
// the shared font handle, so the font has to exist before the first control is made. WindowProc
// posts the quit message that ends the loop and leaves the rest to the system's default handling.
LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(window, message, wParam, lParam);
}

HFONT windowFont = nullptr;

HWND Child(HWND parent, const wchar_t* windowClass, rvx::TextId caption, DWORD style, rvx::Rect rect) {
  const HWND child = CreateWindowExW(0, windowClass, rvx::WideText(rvx::UiText(caption)).c_str(),
                                     WS_CHILD | WS_VISIBLE | style, rect.x, rect.y, rect.width, rect.height,
                                     parent, nullptr, nullptr, nullptr);
  // A new control doesn't take over its parent's font; without this message it would draw in the
  // system font. FALSE asks for no immediate redraw, as the parent is not shown yet.
  SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(windowFont), FALSE);
  return child;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  // The tab control's class must be registered before Child can create one by its name.
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TAB_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  windowClass.lpszClassName = L"RvxMinimalWindow";
  RegisterClassW(&windowClass);
  // The settings window's face: drawing Japanese captions in it costs what it costs there.
  windowFont = CreateFontW(-rvx::kWindowFontPixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                           rvx::WindowFace(rvx::UiLanguage::Japanese).c_str());
  RECT frame{0, 0, rvx::kWindowWidth, rvx::kWindowHeight};
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  // Grows the client size to the outer size for this style, moving left and top below zero; hence
  // the width is right minus left. The window must be created with the same style, or its client
  // area would miss the intended size.
  AdjustWindowRect(&frame, style, FALSE);
  const HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"Minimal", style, CW_USEDEFAULT, CW_USEDEFAULT,
                                      frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                                      instance, nullptr);
  for (const rvx::Control& c : rvx::Controls()) {
    rvx::Rect rect = c.rect;
    switch (c.kind) {
      case rvx::ControlKind::TabStrip: {
        const HWND tabs = Child(window, WC_TABCONTROLW, rvx::TextId::None, 0, rect);
        for (std::size_t i = 0; i < c.items.size(); ++i) {
          // The item structure takes a pointer to writable text, so the string is a named local.
          // The tab control copies the text on insertion, so it may go at the end of each round.
          std::wstring text = rvx::WideText(rvx::UiText(c.items[i]));
          TCITEMW item{TCIF_TEXT, 0, 0, text.data(), 0, 0, 0};
          SendMessageW(tabs, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
        }
        break;
      }
      case rvx::ControlKind::Label:
        // The table's width and height are not used for a label; it gets a fixed 120 by 14 box.
        Child(window, L"STATIC", c.caption, SS_LEFT, {rect.x, rect.y, 120, 14});
        break;
      case rvx::ControlKind::Edit:
      case rvx::ControlKind::LabeledEdit:
        Child(window, L"EDIT", rvx::TextId::None, WS_BORDER | ES_AUTOHSCROLL, rect);
        // The caption sits above the field: with the field at y 100 it covers 84 to 98, leaving a
        // gap of two pixels.
        if (c.kind == rvx::ControlKind::LabeledEdit)
          Child(window, L"STATIC", c.caption, SS_LEFT, {rect.x, rect.y - 16, 160, 14});
        break;
      case rvx::ControlKind::Button:
        Child(window, L"BUTTON", c.caption, BS_PUSHBUTTON, rect);
        break;
      case rvx::ControlKind::CheckBox:
        Child(window, L"BUTTON", c.caption, BS_AUTOCHECKBOX, rect);
        break;
      case rvx::ControlKind::DropDownList:
        // A combo box's height at creation includes its dropped-down list, so 200 is room for the
        // list and not the height of the closed box.
        Child(window, WC_COMBOBOXW, rvx::TextId::None, CBS_DROPDOWNLIST, {rect.x, rect.y, rect.width, 200});
        break;
      case rvx::ControlKind::RadioGroup:
        Child(window, L"BUTTON", c.caption, BS_GROUPBOX, rect);
        // The buttons are siblings of the group box, placed in one row in window coordinates: item
        // 0 starts at rect.x + 8, item 2 at rect.x + 88.
        for (std::size_t i = 0; i < c.items.size(); ++i)
          Child(window, L"BUTTON", c.items[i], BS_AUTORADIOBUTTON,
                {rect.x + 8 + static_cast<int>(i) * 40, rect.y + 15, 40, 17});
        break;
      case rvx::ControlKind::GroupBox:
        Child(window, L"BUTTON", c.caption, BS_GROUPBOX, rect);
        break;
      case rvx::ControlKind::SamplePanel:
        Child(window, L"STATIC", rvx::TextId::None, SS_SUNKEN, rect);
        break;
    }
  }
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  MSG message;
  // GetMessageW gives 0 for the quit message and -1 for an error; both end the loop.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
