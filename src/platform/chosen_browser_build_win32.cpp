// Chromium's Windows builds are called chrome.exe too; what tells them apart is
// the folder they install into ("...\Chromium\Application\chrome.exe").
#include "platform/chosen_browser_build.h"

#include <windows.h>

#include "core/browser_build.h"
#include "platform/wide_text_win32.h"

namespace rvx {

bool ChosenBrowserIsChromium(const std::string& browserPath) {
  std::wstring path = WideText(browserPath);
  CharLowerBuffW(path.data(), static_cast<DWORD>(path.size()));
  for (wchar_t& c : path)
    if (c == L'/') c = L'\\';
  return path.find(L"\\chromium\\") != std::wstring::npos || IsChromiumBuild(browserPath, {});
}

}  // namespace rvx
