// Code pages through iconv; the ANSI code page of Linux is UTF-8.
#include "platform/code_page.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "core/utf8.h"

namespace rvx {
namespace {

// Keeps its two conversion descriptors for its whole life; they carry state
// during a conversion, so one code page serves one thread at a time.
class IconvCodePage final : public CodePage {
 public:
  explicit IconvCodePage(const std::string& name) : decoder_(Open("UTF-8", name.c_str())) {
    try {
      encoder_ = Open(name.c_str(), "UTF-8");
    } catch (...) {
      ::iconv_close(decoder_);
      throw;
    }
  }
  ~IconvCodePage() override {
    ::iconv_close(decoder_);
    ::iconv_close(encoder_);
  }
  IconvCodePage(const IconvCodePage&) = delete;
  IconvCodePage& operator=(const IconvCodePage&) = delete;

  std::string ToUtf8(std::string_view bytes) const override {
    return Convert(decoder_, bytes, "\xEF\xBF\xBD", false);
  }
  std::string FromUtf8(std::string_view text) const override {
    return Convert(encoder_, text, "?", true);
  }

 private:
  static iconv_t Open(const char* to, const char* from) {
    const iconv_t cd = ::iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
      throw std::runtime_error("Cannot convert text from " + std::string(from) + " to " + to +
                               ": " + std::strerror(errno));
    return cd;
  }

  // Converts everything it can; each input it cannot becomes `replacement`:
  // one per byte when decoding, one per character when encoding UTF-8.
  static std::string Convert(iconv_t cd, std::string_view input, std::string_view replacement,
                             bool inputIsUtf8) {
    ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    char buffer[4096];
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    while (inLeft > 0) {
      char* next = buffer;
      std::size_t outLeft = sizeof buffer;
      const std::size_t result = ::iconv(cd, &in, &inLeft, &next, &outLeft);
      const int error = errno;
      out.append(buffer, next - buffer);
      if (result != static_cast<std::size_t>(-1) || error == E2BIG) continue;
      // EILSEQ or EINVAL: input that cannot be converted.
      std::size_t skip = 1;
      if (inputIsUtf8) {
        char32_t c;
        const std::size_t length = DecodeUtf8(std::string_view(in, inLeft), 0, c);
        if (length > 0 && !IsSurrogate(c)) skip = length;
      }
      out.append(replacement);
      in += skip;
      inLeft -= skip;
      ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    // Ends any shift state the encoding keeps.
    for (;;) {
      char* next = buffer;
      std::size_t outLeft = sizeof buffer;
      const std::size_t result = ::iconv(cd, nullptr, nullptr, &next, &outLeft);
      const int error = errno;
      out.append(buffer, next - buffer);
      if (result != static_cast<std::size_t>(-1) || error != E2BIG) break;
    }
    return out;
  }

  iconv_t decoder_;
  iconv_t encoder_;
};

}  // namespace

const CodePage& AnsiCodePage() {
  static const Utf8CodePage codePage;
  return codePage;
}

std::unique_ptr<CodePage> OpenCodePage(const std::string& name) {
  return std::make_unique<IconvCodePage>(name);
}

}  // namespace rvx
