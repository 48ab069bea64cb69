// SHA-256 through OpenSSL's libcrypto, loaded by name at the first digest: only the caption
// keeper's OBS connection needs it, so the window and -auto start without it.
#include <dlfcn.h>
#include <openssl/evp.h>

#include <mutex>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "platform/sha256.h"

namespace rvx {
namespace {

constexpr const char* kLibrary = "libcrypto.so.3";

// The one-call digest of OpenSSL 3 and the SHA-256 method it takes.
struct Crypto {
  decltype(&EVP_Digest) digest = nullptr;
  decltype(&EVP_sha256) sha256 = nullptr;
  std::string failure;

  Crypto() {
    void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      const char* reason = dlerror();
      failure = std::string("Cannot load ") + kLibrary +
                " (OpenSSL's libcrypto, package libssl3): " + (reason ? reason : "unknown reason");
      return;
    }
    auto find = [&](auto& function, const char* name) {
      function =
          reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
      if (!function && failure.empty())
        failure = std::string("Cannot find ") + name + " in " + kLibrary +
                  ": the installed OpenSSL is older than 3.0";
    };
    find(digest, "EVP_Digest");
    find(sha256, "EVP_sha256");
  }
};

const Crypto& LoadedCrypto() {
  static const Crypto crypto;  // loaded once, on first use, by whichever thread comes first
  return crypto;
}

}  // namespace

Sha256Digest Sha256(std::string_view bytes) {
  const Crypto& crypto = LoadedCrypto();
  if (!crypto.failure.empty()) throw std::runtime_error(crypto.failure);
  Sha256Digest digest{};
  unsigned int length = 0;
  if (crypto.digest(bytes.data(), bytes.size(), digest.data(), &length, crypto.sha256(), nullptr) !=
          1 ||
      length != digest.size())
    throw std::runtime_error(std::string("SHA-256 failed in ") + kLibrary);
  return digest;
}

}  // namespace rvx
