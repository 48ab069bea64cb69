/*
 * Turns a file's bytes into UTF-8 text plus a tag for their encoding, and text plus tag back into
 * bytes. DecodeText strips the mark it recognises and EncodeText puts back the mark for the tag,
 * so a caller has to pass the decoded tag on for a file to keep its encoding. UTF-16 runs through
 * the two converters here, with a flag for the byte order; bytes without a mark go through the
 * given code page.
 */
#include "settings/text_encoding.h"

#include "core/utf8.h"

namespace rvx {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";
constexpr char32_t kReplacement = 0xFFFD;

void AppendUnit(std::string& out, char16_t unit, bool bigEndian) {
  const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
  out += bigEndian ? high : low;
  out += bigEndian ? low : high;
}

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size());
  const auto unitAt = [&](std::size_t i) -> char16_t {
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    return bigEndian ? (first << 8 | second) : (second << 8 | first);
  };
  // Clearing the lowest bit leaves whole units only: 5 bytes give 4, so unitAt never reads past
  // the end.
  const std::size_t end = bytes.size() & ~std::size_t{1};
  for (std::size_t i = 0; i < end; i += 2) {
    const char16_t unit = unitAt(i);
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 2 < end) {
      const char16_t next = unitAt(i + 2);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
        i += 2;
        continue;
      }
    }
    AppendUtf8(out, unit);
  }
  if (end < bytes.size()) AppendUtf8(out, kReplacement);
  return out;
}

std::string Utf8ToUtf16(std::string_view text, bool bigEndian) {
  std::string out;
  out.reserve(text.size() * 2);
  for (std::size_t i = 0; i < text.size();) {
    char32_t c;
    const std::size_t length = DecodeUtf8(text, i, c);
    if (length == 0) {
      AppendUnit(out, kReplacement, bigEndian);
      // Skipping a single byte lets decoding resume at the very next one, so a valid character
      // there is kept.
      ++i;
      continue;
    }
    if (c >= 0x10000) {
      AppendUnit(out, static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)), bigEndian);
      AppendUnit(out, static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)), bigEndian);
    } else {
      AppendUnit(out, static_cast<char16_t>(c), bigEndian);
    }
    i += length;
  }
  return out;
}

}  // namespace

DecodedText DecodeText(std::string_view bytes, const CodePage& codePage) {
  // An incomplete mark, such as EF BB alone, matches none of the three and goes to the code page.
  if (bytes.starts_with(kUtf8Mark))
    return {TextEncoding::Utf8Bom, std::string(bytes.substr(kUtf8Mark.size()))};
  if (bytes.starts_with(kUtf16LeMark))
    return {TextEncoding::Utf16LeBom, Utf16ToUtf8(bytes.substr(kUtf16LeMark.size()), false)};
  if (bytes.starts_with(kUtf16BeMark))
    return {TextEncoding::Utf16BeBom, Utf16ToUtf8(bytes.substr(kUtf16BeMark.size()), true)};
  return {TextEncoding::CodePage, codePage.ToUtf8(bytes)};
}

std::string EncodeText(std::string_view text, TextEncoding encoding, const CodePage& codePage) {
  switch (encoding) {
    case TextEncoding::Utf8Bom:
      return std::string(kUtf8Mark).append(text);
    case TextEncoding::Utf16LeBom:
      return std::string(kUtf16LeMark).append(Utf8ToUtf16(text, false));
    case TextEncoding::Utf16BeBom:
      return std::string(kUtf16BeMark).append(Utf8ToUtf16(text, true));
    case TextEncoding::CodePage:
      break;
  }
  return codePage.FromUtf8(text);
}

}  // namespace rvx
