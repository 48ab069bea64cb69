// SHA-256 from the system's own cryptography: OpenSSL's libcrypto on Linux, loaded when the first
// digest is asked for (so that the window and -auto never load it), BCrypt on Windows.
#pragma once

#include <array>
#include <string_view>

namespace rvx {

using Sha256Digest = std::array<unsigned char, 32>;

// The digest of the bytes. Throws std::runtime_error naming the library and its reason when the
// system's cryptography cannot be loaded or fails (libcrypto.so.3 missing on Linux).
Sha256Digest Sha256(std::string_view bytes);

}  // namespace rvx
