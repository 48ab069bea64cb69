// What the window's creation, close and actions need from the desktop besides
// its style dialogs: the first-run message, the question box, the open-file
// dialog, the clipboard, the handler for web addresses, the browser's caption
// windows and the start of a program. The window reaches them only through this
// interface, so tests answer them without a modal loop or a real browser.
#pragma once

#include <QString>
#include <optional>

#include "core/browser_launch.h"
#include "core/chrome_browse.h"

namespace rvx {

class DesktopServices {
 public:
  virtual ~DesktopServices() = default;

  // A modal message with an information icon and one OK button, centred on the
  // screen; returns when the user has closed it.
  virtual void ShowInformation(const QString& text) = 0;
  // A modal question with the buttons Yes and No; true for Yes.
  virtual bool AskYesNo(const QString& text) = 0;
  // The open-file dialog od, opened in `folder` with the one filter. The full
  // path of the file the user confirmed, or nothing when they cancelled.
  virtual std::optional<QString> ExecuteOpen(const QString& folder, const ChromeFileFilter& filter) = 0;
  // Replaces the clipboard's contents with the text.
  virtual void SetClipboardText(const QString& text) = 0;
  // Opens a web address with the desktop's handler for it; throws
  // std::runtime_error naming the address when no handler takes it.
  virtual void OpenUrl(const QString& address) = 0;
  // The browser windows as the closing of caption windows sees them.
  virtual CaptionWindowSystem& CaptionWindows() = 0;
  // Starts the browser.
  virtual ProgramStarter& Programs() = 0;
};

}  // namespace rvx
