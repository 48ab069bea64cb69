#include "settings/text_encoding.h"

namespace rvx {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";
constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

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
  const std::size_t end = bytes.size() & ~std::size_t{1};
  for (std::size_t i = 0; i < end; i += 2) {
    const char16_t unit = unitAt(i);
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 2 < end) {
      const char16_t next = unitAt(i + 2);
      if (next >= 0xDC00 && next <= 0xDFFF) {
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

// Decodes one UTF-8 sequence, surrogates included (they come from UTF-16 units
// without a partner). Returns its length, or 0 for a byte that starts none.
std::size_t DecodeUtf8(std::string_view text, std::size_t i, char32_t& c) {
  const auto lead = static_cast<unsigned char>(text[i]);
  std::size_t length;
  char32_t min;
  if (lead < 0x80) {
    c = lead;
    return 1;
  }
  if (lead >= 0xC2 && lead <= 0xDF)
    length = 2, min = 0x80;
  else if (lead >= 0xE0 && lead <= 0xEF)
    length = 3, min = 0x800;
  else if (lead >= 0xF0 && lead <= 0xF4)
    length = 4, min = 0x10000;
  else
    return 0;
  if (i + length > text.size()) return 0;
  c = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return 0;
    c = (c << 6) | (next & 0x3F);
  }
  return c >= min && c <= 0x10FFFF ? length : 0;
}

std::string Utf8ToUtf16(std::string_view text, bool bigEndian) {
  std::string out;
  out.reserve(text.size() * 2);
  for (std::size_t i = 0; i < text.size();) {
    char32_t c;
    const std::size_t length = DecodeUtf8(text, i, c);
    if (length == 0) {
      AppendUnit(out, kReplacement, bigEndian);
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
