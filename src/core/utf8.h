// Reading and writing UTF-8 one character at a time.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rvx {

// Decodes the sequence that starts at text[i] into c and returns its length, or 0 when no
// well-formed sequence starts there (overlong, cut short, beyond U+10FFFF). Encoded surrogates
// are decoded: they stand for UTF-16 units without a partner. A caller that needs a Unicode
// scalar value checks c.
std::size_t DecodeUtf8(std::string_view text, std::size_t i, char32_t& c);

// Appends the UTF-8 form of c (surrogates included).
void AppendUtf8(std::string& out, char32_t c);

inline bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Where the first byte lies that starts no well-formed sequence of a Unicode scalar value (an
// encoded surrogate is none), or std::string_view::npos when the whole text is UTF-8: what a
// JSON text, say, can hold.
std::size_t FirstNonUtf8Byte(std::string_view text);

}  // namespace rvx
