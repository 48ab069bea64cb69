#include "platform/web_page.h"

#include <windows.h>
#include <shellapi.h>

#include <stdexcept>

#include "core/system_failure.h"
#include "platform/wide_text_win32.h"

namespace rvx {

void OpenWebPage(const std::string& url) {
  const HINSTANCE result =
      ShellExecuteW(nullptr, L"open", WideText(url).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  // Values up to 32 are errors; the thread's last error carries the reason.
  if (reinterpret_cast<INT_PTR>(result) <= 32)
  {
    const DWORD error = GetLastError();
    throw SystemFailure("Cannot open the page " + url + ": " + SystemMessage(error), FailedStep::OpenPage, url,
                        FailureCause::SystemError, ErrorCodes::Windows, static_cast<int>(error), SystemMessage(error));
  }
}

}  // namespace rvx
