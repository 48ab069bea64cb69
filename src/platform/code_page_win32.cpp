// Code pages through the system's own tables. The ANSI code page is GetACP():
// the program's manifest does not switch it to UTF-8, so a settings file
// written on a Japanese system in its ANSI code page (CP932, no mark) reads
// and writes back as it was.
#include "platform/code_page.h"

#include <windows.h>

#include <charconv>
#include <stdexcept>

#include "platform/wide_text_win32.h"

namespace rvx {
namespace {

// A single- or double-byte code page (1252, 932, ...).
class WindowsCodePage final : public CodePage {
 public:
  explicit WindowsCodePage(UINT codePage) : codePage_(codePage) {}

  // The system would turn an undecodable byte into a look-alike such as U+30FB, which
  // then saves as a different, valid byte; U+FFFD shows it is not a character.
  std::string ToUtf8(std::string_view bytes) const override {
    std::wstring wide;
    if (Decode(bytes, wide)) return Utf8Text(wide);
    wide.clear();
    for (std::size_t i = 0; i < bytes.size();) {
      const std::size_t length =
          IsDBCSLeadByteEx(codePage_, static_cast<BYTE>(bytes[i])) && i + 1 < bytes.size() ? 2 : 1;
      if (Decode(bytes.substr(i, length), wide)) {
        i += length;
      } else {
        wide += L'\uFFFD';
        ++i;
      }
    }
    return Utf8Text(wide);
  }

  std::string FromUtf8(std::string_view text) const override {
    std::wstring wide = WideText(text);
    if (wide.empty()) return {};
    // No best-fit look-alikes: a character the code page lacks becomes "?", never
    // a different character; one "?" also for a character written as a UTF-16 pair.
    const DWORD flags = codePage_ == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    for (std::size_t i = 0; i + 1 < wide.size(); ++i) {
      if (!IS_HIGH_SURROGATE(wide[i]) || !IS_LOW_SURROGATE(wide[i + 1])) continue;
      BOOL lacked = FALSE;
      char pair[8];
      WideCharToMultiByte(codePage_, flags, wide.data() + i, 2, pair, sizeof pair, nullptr, &lacked);
      if (lacked) wide.replace(i, 2, L"?");
    }
    const int length = WideCharToMultiByte(codePage_, flags, wide.data(),
                                           static_cast<int>(wide.size()), nullptr, 0, nullptr,
                                           nullptr);
    std::string bytes(length, '\0');
    WideCharToMultiByte(codePage_, flags, wide.data(), static_cast<int>(wide.size()), bytes.data(),
                        length, nullptr, nullptr);
    return bytes;
  }

 private:
  // Appends the bytes' characters; false, appending nothing, when any byte is no character.
  bool Decode(std::string_view bytes, std::wstring& wide) const {
    if (bytes.empty()) return true;
    const int length = MultiByteToWideChar(codePage_, MB_ERR_INVALID_CHARS, bytes.data(),
                                           static_cast<int>(bytes.size()), nullptr, 0);
    if (length == 0) return false;
    const std::size_t start = wide.size();
    wide.resize(start + length);
    MultiByteToWideChar(codePage_, MB_ERR_INVALID_CHARS, bytes.data(),
                        static_cast<int>(bytes.size()), wide.data() + start, length);
    return true;
  }

  UINT codePage_;
};

std::unique_ptr<CodePage> MakeCodePage(UINT number) {
  if (number == CP_UTF8) return std::make_unique<Utf8CodePage>();
  return std::make_unique<WindowsCodePage>(number);
}

}  // namespace

const CodePage& AnsiCodePage() {
  static const std::unique_ptr<CodePage> codePage = MakeCodePage(GetACP());
  return *codePage;
}

// Windows knows code pages by number: "CP932" is 932.
std::unique_ptr<CodePage> OpenCodePage(const std::string& name) {
  UINT number = 0;
  if (name.size() > 2 && (name[0] == 'C' || name[0] == 'c') && (name[1] == 'P' || name[1] == 'p')) {
    const auto [end, error] = std::from_chars(name.data() + 2, name.data() + name.size(), number);
    if (error != std::errc() || end != name.data() + name.size()) number = 0;
  }
  if (number == 0 || !IsValidCodePage(number))
    throw std::runtime_error("Cannot convert text from " + name + ": the system has no such code page");
  return MakeCodePage(number);
}

}  // namespace rvx
