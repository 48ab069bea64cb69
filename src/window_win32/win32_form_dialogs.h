// The form's dialogs and messages over the system's common dialogs and message
// boxes, owned by the settings window.
#pragma once

#include <windows.h>

#include "form/form_view.h"

namespace rvx {

class Win32FormDialogs : public FormDialogs {
 public:
  // The dialogs are modal to `owner`, which may be set once the window exists.
  explicit Win32FormDialogs(UiLanguage language = UiLanguage::Japanese, HWND owner = nullptr)
      : language_(language), owner_(owner) {}
  void SetOwner(HWND owner) { owner_ = owner; }

  bool ChooseColor(Color& color) override;
  bool ChooseFont(FontChoice& font) override;
  std::optional<std::string> ChooseProgram(const std::string& folder, const ChromeFileFilter& filter) override;
  std::optional<std::string> ChooseFolder(const std::string& folder) override;
  void ShowError(const std::string& message) override;
  void ShowInformation(const std::string& message) override;
  bool AskYesNo(const std::string& question) override;
  void Beep() override;

 private:
  UiLanguage language_;
  HWND owner_;
  // What the user set in the dialogs, kept for the window's life as one dialog would.
  COLORREF customColors_[16] = {};
  LOGFONTW shownFont_{};
};

}  // namespace rvx
