// The legacy code page of texts stored without a byte-order mark, converted
// to and from UTF-8.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace rvx {

class CodePage {
 public:
  virtual ~CodePage() = default;
  virtual std::string ToUtf8(std::string_view bytes) const = 0;
  virtual std::string FromUtf8(std::string_view text) const = 0;
};

// UTF-8 as the ANSI code page: bytes pass through unchanged both ways, so text
// that is not valid UTF-8 survives a save.
class Utf8CodePage final : public CodePage {
 public:
  std::string ToUtf8(std::string_view bytes) const override { return std::string(bytes); }
  std::string FromUtf8(std::string_view text) const override { return std::string(text); }
};

// The system's ANSI code page. On Linux this is UTF-8, and bytes pass through
// unchanged in both directions, so text that is not valid UTF-8 survives a save.
const CodePage& AnsiCodePage();

// A code page by its iconv name, such as "CP932"; throws std::runtime_error
// when the system does not know it. Bytes it cannot decode become U+FFFD, one
// per byte; characters it cannot hold, and bytes that are not UTF-8, become "?".
std::unique_ptr<CodePage> OpenCodePage(const std::string& name);

}  // namespace rvx
