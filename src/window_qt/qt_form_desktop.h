// The desktop as Qt and the platform give it to the form.
#pragma once

#include <memory>

#include "core/display_session.h"
#include "form/form_view.h"

namespace rvx {

class QtFormDesktop : public FormDesktop {
 public:
  // `session` is the display session the window was started in.
  explicit QtFormDesktop(DisplaySession session);
  ~QtFormDesktop() override;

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
  // Opened at the first show, so a window that never shows connects to nothing.
  std::unique_ptr<CaptionWindowSystem> captionWindows_;
  std::unique_ptr<ProgramStarter> programs_;
  DisplaySession session_;
};

}  // namespace rvx
