// The desktop as the settings window's actions reach it on Windows: the
// clipboard, the shell, the file system, Chrome's windows and the browser start.
#pragma once

#include <windows.h>

#include <memory>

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
  bool IsFile(const std::string& path) override;
  bool IsFolder(const std::string& path) override;
  CaptionWindowSystem& CaptionWindows() override;
  ProgramStarter& Programs() override;
  std::unique_ptr<ProgramStarter> KeeperPrograms(const std::string& dataFolder,
                                                 int quietMinutes) override;
  std::vector<std::string> SessionBrowserSwitches() override;
  std::string WindowPlatform() override;
  bool IsChromiumBrowser(const std::string& browserPath) override;

 private:
  HWND owner_;
  std::unique_ptr<CaptionWindowSystem> captionWindows_;
  std::unique_ptr<ProgramStarter> programs_;
};

}  // namespace rvx
