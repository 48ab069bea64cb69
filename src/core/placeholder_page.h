// Whether a page address is the stand-in a build carries until it is told the
// real one: a host under the reserved ".example" name, which never resolves.
// The browser opens such an address onto its "site can't be reached" page, so
// the window and -auto say so instead of leaving the user without captions.
#pragma once

#include <string_view>

namespace rvx {

// A web address ("https://host/..."), or a bare host as [Pages] TextHost holds it.
bool IsPlaceholderPage(std::string_view address);

}  // namespace rvx
