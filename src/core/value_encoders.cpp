#include "core/value_encoders.h"

#include <cstdint>

namespace rvx {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

void AppendHexByte(std::string& out, unsigned char byte) {
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 0x0F];
}

bool IsUnreserved(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         c == '!' || c == '$' || c == '\'' || c == '(' || c == ')' || c == '*' || c == '-' ||
         c == '.' || c == '@' || c == '_';
}

// Replaces every occurrence of `from`, left to right, without scanning again
// what was inserted.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0;;) {
    const std::size_t hit = text.find(from, pos);
    if (hit == std::string_view::npos) {
      out.append(text.substr(pos));
      return out;
    }
    out.append(text.substr(pos, hit - pos)).append(to);
    pos = hit + from.size();
  }
}

}  // namespace

std::string ColorToWebHex(Color color) {
  const auto bits = static_cast<std::uint32_t>(color);
  std::string out = "#";
  for (int shift : {0, 8, 16}) AppendHexByte(out, static_cast<unsigned char>(bits >> shift));
  return out;
}

// Every byte of a non-ASCII character is escaped on its own, which is exactly
// the escaped UTF-8 of the character. Bytes that are not valid UTF-8 are
// escaped as they stand, so the output stays ASCII and nothing else shifts.
std::string UrlEncodeText(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 3);
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == 0) break;
    if (IsUnreserved(c)) {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      AppendHexByte(out, c);
    }
  }
  return out;
}

std::string EncodeFontName(std::string_view name) {
  return ReplaceAll(ReplaceAll(UrlEncodeText(name), "+", "%20"), "%25", "%");
}

std::string PatchFontNameOnSelect(std::string_view entry) {
  return ReplaceAll(ReplaceAll(entry, "+", "%20"), "\\", "%5C");
}

std::string PatchFontNameOnSave(std::string_view name) {
  return ReplaceAll(ReplaceAll(name, " ", "%20"), "\\", "%5C");
}

std::string FontNameOfSaved(std::string_view saved) {
  const auto hex = [](char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
  };
  std::string name;
  for (std::size_t i = 0; i < saved.size(); ++i) {
    if (saved[i] == '%' && i + 2 < saved.size() && hex(saved[i + 1]) >= 0 && hex(saved[i + 2]) >= 0) {
      name += static_cast<char>(hex(saved[i + 1]) * 16 + hex(saved[i + 2]));
      i += 2;
    } else {
      name += saved[i];
    }
  }
  return name;
}

}  // namespace rvx
