// The Windows settings window: Win32 controls built from the form's control
// table. It copies whole groups of fields between its controls and the form and
// passes the user's actions to the form; every decision is the form's.
//
// What it keeps away from the form: a change the program makes raises no event
// (CB_SETCURSEL, TCM_SETCURSEL and BM_SETCHECK send no notification, and the
// window listens to no EN_CHANGE, which WM_SETTEXT sends), a style box is left
// only when the focus moves to another control of the window, and no exception
// leaves the window procedure.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "form/control_table.h"
#include "form/form_view.h"
#include "form/settings_form.h"
#include "window_win32/dialog_keys_win32.h"
#include "window_win32/sample_painter_win32.h"
#include "window_win32/tab_background_win32.h"
#include "window_win32/window_layout_win32.h"

namespace rvx {

class Win32FormDesktop;
class Win32FormDialogs;

class SettingsWindowWin32 : public FormView {
 public:
  // The window, hidden, with its controls' defaults. `dialogs`, `desktop` and
  // `platform` answer the form's dialogs and actions; null gives the real ones.
  // `fontList` gives the window's font list (ScreenFontList()); it is asked
  // for only after the window's first paint, or when the user reaches the
  // font box first, so that the window shows without waiting for it.
  // `microphones` lists the microphone box's devices (ListMicrophones), asked
  // after the first paint and at each opening of the box; empty lists none.
  SettingsWindowWin32(FormDialogs* dialogs, FormDesktop* desktop, PlatformServices* platform,
                      FontListSource fontList, UiLanguage language = UiLanguage::Japanese,
                      MicrophoneListSource microphones = {});
  ~SettingsWindowWin32() override;
  SettingsWindowWin32(const SettingsWindowWin32&) = delete;
  SettingsWindowWin32& operator=(const SettingsWindowWin32&) = delete;

  SettingsForm& form() { return *form_; }
  HWND window() const { return window_; }
  // The control the table's row stands for; a radio group's box.
  HWND control(ControlId id) const { return layout_->control(id); }
  // A radio group's items, in the table's order.
  const std::vector<HWND>& items(ControlId group) const { return layout_->items(group); }
  const SamplePainter& sample() const { return sample_; }

  // Makes the window visible, paints it and tells the form; the font list
  // and the microphones fill once everything shown is painted.
  void Show();
  // Dispatches one message of the loop the way a dialog does (DialogKeys).
  // False when the message is left to TranslateMessage and DispatchMessage.
  bool PreTranslate(MSG& message);

  void ShowFontList(const std::vector<std::string>& fonts, int selected) override;
  void ShowLanguageList(const std::vector<std::string>& languages) override;
  void ShowMicrophoneList(const std::vector<std::string>& entries, int selected) override;
  int ReadMicrophoneChoice() const override;
  LineFields ReadLineFields() const override;
  void ShowLineFields(const LineFields& fields) override;
  std::string ReadText(ControlId box) const override;
  void ShowText(ControlId box, const std::string& text) override;
  bool ReadCheck(ControlId box) const override;
  void ShowCheck(ControlId box, bool checked) override;
  int ReadChoice(ControlId group) const override;
  void ShowChoice(ControlId group, int item) override;
  void ShowSample(const SampleView& sample) override;
  int LineTab() const override;
  Point WindowPosition() const override;
  void MoveWindow(Point topLeft) override;
  std::vector<Rect> ScreenRects() const override;
  void ShowBrowserHint(const std::string& text) override;
  void ShowButtonNotice(ControlId button, const std::string& text, int milliseconds) override;
  void ShowNote(ControlId label, const std::string& text) override;

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                   DWORD_PTR self);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void Command(int id, int code);
  void WatchEdits();
  void ShowKeeperStatus();
  void EndButtonNotice();  // the button showing a notice shows its caption again
  std::string Text(ControlId id) const;
  void SetText(ControlId id, const std::string& text);

  std::unique_ptr<Win32FormDialogs> ownDialogs_;
  std::unique_ptr<Win32FormDesktop> ownDesktop_;
  std::unique_ptr<PlatformServices> ownPlatform_;
  UiLanguage language_;
  FormDialogs* dialogs_ = nullptr;
  HWND window_ = nullptr;
  std::unique_ptr<WindowLayout> layout_;
  std::unique_ptr<DialogKeys> keys_;
  int tabBefore_ = 0;  // the line tab the user is leaving
  ControlId noticeButton_ = ControlId::None;  // the button showing a notice
  SamplePainter sample_;
  TabBackground tabBackground_;
  std::unique_ptr<SettingsForm> form_;
};

// Runs the thread's message loop until the window is gone.
int RunMessageLoop(SettingsWindowWin32& window);

}  // namespace rvx
