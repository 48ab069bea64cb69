// The desktop as Qt and the platform give it to the window.
#pragma once

#include <memory>

#include "window/desktop_services.h"

class QWidget;

namespace rvx {

class QtDesktopServices : public DesktopServices {
 public:
  // Dialogs opened over `owner` belong to it.
  explicit QtDesktopServices(QWidget* owner);
  ~QtDesktopServices() override;

  void ShowInformation(const QString& text) override;
  bool AskYesNo(const QString& text) override;
  std::optional<QString> ExecuteOpen(const QString& folder, const ChromeFileFilter& filter) override;
  void SetClipboardText(const QString& text) override;
  void OpenUrl(const QString& address) override;
  CaptionWindowSystem& CaptionWindows() override;
  ProgramStarter& Programs() override;

 private:
  QWidget* owner_;
  // Opened at the first show, so a window that never shows connects to nothing.
  std::unique_ptr<CaptionWindowSystem> captionWindows_;
  std::unique_ptr<ProgramStarter> programs_;
};

}  // namespace rvx
