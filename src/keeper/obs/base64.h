// Base64 (RFC 4648, with padding), as obs-websocket's authentication is written.
#pragma once

#include <string>
#include <string_view>

namespace rvx {

std::string Base64(std::string_view bytes);

}  // namespace rvx
