// Code pages through the system's own tables. The ANSI code page is GetACP():
// the program's manifest does not switch it to UTF-8, so a file written by an
// earlier tool on a Japanese system (CP932, no mark) reads and writes back as
// it was.
#include "platform/code_page.h"

#include <windows.h>

#include <charconv>
#include <stdexcept>

#include "platform/wide_text_win32.h"

namespace rvx {
namespace {

class WindowsCodePage final : public CodePage {
 public:
  explicit WindowsCodePage(UINT codePage) : codePage_(codePage) {}

  std::string ToUtf8(std::string_view bytes) const override {
    if (bytes.empty()) return {};
    const int length = MultiByteToWideChar(codePage_, 0, bytes.data(),
                                           static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring wide(length, L'\0');
    MultiByteToWideChar(codePage_, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(),
                        length);
    return Utf8Text(wide);
  }

  std::string FromUtf8(std::string_view text) const override {
    const std::wstring wide = WideText(text);
    if (wide.empty()) return {};
    // No best-fit look-alikes: a character the code page lacks becomes "?", never
    // a different character.
    const DWORD flags = codePage_ == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const int length = WideCharToMultiByte(codePage_, flags, wide.data(),
                                           static_cast<int>(wide.size()), nullptr, 0, nullptr,
                                           nullptr);
    std::string bytes(length, '\0');
    WideCharToMultiByte(codePage_, flags, wide.data(), static_cast<int>(wide.size()), bytes.data(),
                        length, nullptr, nullptr);
    return bytes;
  }

 private:
  UINT codePage_;
};

}  // namespace

const CodePage& AnsiCodePage() {
  static const WindowsCodePage codePage(GetACP());
  return codePage;
}

// Windows knows code pages by number: "CP932" is 932, "UTF-8" is 65001.
std::unique_ptr<CodePage> OpenCodePage(const std::string& name) {
  UINT number = 0;
  if (name == "UTF-8") {
    number = CP_UTF8;
  } else if (name.size() > 2 && (name[0] == 'C' || name[0] == 'c') &&
             (name[1] == 'P' || name[1] == 'p')) {
    const auto [end, error] = std::from_chars(name.data() + 2, name.data() + name.size(), number);
    if (error != std::errc() || end != name.data() + name.size()) number = 0;
  }
  if (number == 0 || !IsValidCodePage(number))
    throw std::runtime_error("Cannot convert text from " + name + ": the system has no such code page");
  return std::make_unique<WindowsCodePage>(number);
}

}  // namespace rvx
