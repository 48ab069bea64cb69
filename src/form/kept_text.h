// Stored texts that are not valid UTF-8 (a Latin-1 path, a CP932 file without
// a mark read as UTF-8) survive the window: a control shows a valid form of
// them, and the stored bytes stay as loaded unless the user changes that text.
#pragma once

#include <string>
#include <string_view>

namespace rvx {

// Valid UTF-8 for a control to show: each byte that starts no well-formed
// sequence of a Unicode scalar value, and each NUL, becomes U+FFFD.
std::string ShownText(std::string_view bytes);

// The value a control's text stands for: `stored` while the control still
// reads what ShownText(stored) gave it, else the text the user made.
std::string KeptText(const std::string& read, const std::string& stored);

}  // namespace rvx
