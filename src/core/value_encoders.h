// Texts the caption page takes: "#RRGGBB" colours and percent-encoded font
// names. All texts are UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "core/caption_settings.h"

namespace rvx {

// "#RRGGBB" of a 0x00BBGGRR colour; the top byte is dropped.
std::string ColorToWebHex(Color color);

// Percent-encodes every character but the unreserved ones, a space as "+";
// stops at the first NUL. The result is ASCII.
std::string UrlEncodeText(std::string_view text);

// URL form of a font name: a space as "%20", a "%" bare. Idempotent.
std::string EncodeFontName(std::string_view name);

// A font list entry picked by the user: "+" as "%20", backslash as "%5C".
std::string PatchFontNameOnSelect(std::string_view entry);

// A font name as stored for the unattended run: space as "%20", backslash as "%5C".
std::string PatchFontNameOnSave(std::string_view name);

// The font name a stored one stands for: every "%" and two hex digits as the
// byte they name. It gives back the name whose plain form or URL form
// PatchFontNameOnSave stored, unless the name itself holds such a sequence or
// a "+" (which a pick in the list stores as a space).
std::string FontNameOfSaved(std::string_view saved);

}  // namespace rvx
