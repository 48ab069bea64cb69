// What the Windows desktop gives the form: the clipboard, the shell's web
// browser, and a window that always learns where it stands.
#pragma once

#include <windows.h>

#include "form/form_view.h"

namespace rvx {

class Win32FormDesktop : public FormDesktop {
 public:
  // The clipboard is opened for `owner`, which may be set once the window exists.
  explicit Win32FormDesktop(HWND owner = nullptr);
  ~Win32FormDesktop() override;
  void SetOwner(HWND owner) { owner_ = owner; }

  void SetClipboardText(const std::string& text) override;
  void OpenUrl(const std::string& address) override;
  bool WindowLearnsItsPosition() override;

 private:
  HWND owner_;
};

}  // namespace rvx
