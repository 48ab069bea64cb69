// The settings file's bytes as UTF-8 text and back: a byte-order mark picks
// UTF-8 or UTF-16, a file without one is in the given code page.
#pragma once

#include <string>
#include <string_view>

#include "platform/code_page.h"
#include "settings/settings_file.h"

namespace rvx {

struct DecodedText {
  TextEncoding encoding;
  std::string text;  // UTF-8, the mark removed
};

// UTF-16 units that are no character (a surrogate without its partner) are kept
// as three-byte sequences, so the file writes back as it was; a last odd byte
// becomes U+FFFD. UTF-8 bytes after a mark are taken as they are.
DecodedText DecodeText(std::string_view bytes, const CodePage& codePage);

// The mark, then the text. For UTF-16, bytes of `text` that are not UTF-8
// become U+FFFD, one each.
std::string EncodeText(std::string_view text, TextEncoding encoding, const CodePage& codePage);

}  // namespace rvx
