// SHA-256 through the system's BCrypt (bcrypt.dll, a system DLL).
#include <windows.h>
// BCrypt's header needs windows.h first.
#include <bcrypt.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "platform/sha256.h"

namespace rvx {
namespace {

[[noreturn]] void Fail(const char* step, NTSTATUS status) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(status));
  throw std::runtime_error(std::string("SHA-256 failed in the system's BCrypt (") + step +
                           "): status " + code);
}

// The provider and the hash object, closed however the digest ends.
struct Handles {
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  BCRYPT_HASH_HANDLE hash = nullptr;
  ~Handles() {
    if (hash) BCryptDestroyHash(hash);
    if (algorithm) BCryptCloseAlgorithmProvider(algorithm, 0);
  }
};

}  // namespace

Sha256Digest Sha256(std::string_view bytes) {
  Handles handles;
  NTSTATUS status =
      BCryptOpenAlgorithmProvider(&handles.algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0);
  if (status < 0) Fail("BCryptOpenAlgorithmProvider", status);
  status = BCryptCreateHash(handles.algorithm, &handles.hash, nullptr, 0, nullptr, 0, 0);
  if (status < 0) Fail("BCryptCreateHash", status);
  // BCrypt takes a ULONG's worth at a time.
  for (std::size_t done = 0; done < bytes.size();) {
    const ULONG part = static_cast<ULONG>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    status = BCryptHashData(
        handles.hash, reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data() + done)), part, 0);
    if (status < 0) Fail("BCryptHashData", status);
    done += part;
  }
  Sha256Digest digest{};
  status = BCryptFinishHash(handles.hash, digest.data(), static_cast<ULONG>(digest.size()), 0);
  if (status < 0) Fail("BCryptFinishHash", status);
  return digest;
}

}  // namespace rvx
