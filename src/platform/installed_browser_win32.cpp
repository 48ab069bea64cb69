// The browser search on this machine: its registry, environment and files.
#include "platform/installed_browser.h"

#include <windows.h>

#include "platform/file_io.h"
#include "platform/wide_text_win32.h"

namespace rvx {
namespace {

class Win32BrowserSearchSystem : public BrowserSearchSystem {
 public:
  bool IsFile(const std::string& path) const override { return IsExistingFile(path); }
  bool IsFolder(const std::string& path) const override { return IsExistingFolder(path); }

  std::string RegisteredProgram(bool perUser, const std::string& program) const override {
    const std::wstring key =
        L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\" + WideText(program);
    DWORD size = 0;
    const HKEY root = perUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
    // The null value name asks for the key's default value. This first call only fetches the size
    // in bytes; a missing key or a value that is no string gives an empty result.
    if (RegGetValueW(root, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, nullptr, &size) != ERROR_SUCCESS)
      return {};
    // Bytes to characters, the terminating zero included: 22 bytes make room for 11, ten of them
    // text.
    std::wstring value(size / sizeof(wchar_t), L'\0');
    if (RegGetValueW(root, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, value.data(), &size) != ERROR_SUCCESS)
      return {};
    // Cuts at the first zero, which would otherwise stay in the path as a character.
    value.resize(wcsnlen(value.c_str(), value.size()));
    return Utf8Text(value);
  }

  std::string Variable(const std::string& name) const override {
    const std::wstring wideName = WideText(name);
    // Without a buffer the call returns the length with its terminating zero, or 0 when the
    // variable is not set.
    const DWORD size = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    if (size == 0) return {};
    std::wstring value(size, L'\0');
    // Now the length comes without the zero, so the resize drops it: C:\Apps gives 8 above and 7
    // here.
    value.resize(GetEnvironmentVariableW(wideName.c_str(), value.data(), size));
    return Utf8Text(value);
  }
};

}  // namespace

BrowserChoice FindBrowser(const std::string& storedPath) {
  return ChooseBrowser(storedPath, Win32BrowserSearchSystem());
}

}  // namespace rvx
