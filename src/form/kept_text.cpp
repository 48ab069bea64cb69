#include "form/kept_text.h"

#include "core/utf8.h"

namespace rvx {

std::string ShownText(std::string_view bytes) {
  std::string shown;
  shown.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    char32_t c = 0;
    const std::size_t length = DecodeUtf8(bytes, i, c);
    // A control's text ends at a NUL (Win32 takes it as the string's end), so
    // the control is never given one.
    if (length == 0 || IsSurrogate(c) || c == 0) {
      AppendUtf8(shown, U'\uFFFD');
      ++i;
    } else {
      shown.append(bytes.substr(i, length));
      i += length;
    }
  }
  return shown;
}

std::string KeptText(const std::string& read, const std::string& stored) {
  return read == ShownText(stored) ? stored : read;
}

}  // namespace rvx
