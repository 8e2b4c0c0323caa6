/*
 * Loads libcrypto on first use and hands out one shared table of its functions, with loading
 * trouble told in the table's error string.
 */
#include "engine/io/CryptoLibrary.h"

#include "engine/io/SharedLibrary.h"

namespace engine {

namespace {

// The library's file by its ABI name, as the runtime package installs it.
static_assert(OPENSSL_VERSION_MAJOR == 3, "the headers are not those of libcrypto.so.3");
constexpr const char* kCryptoLibrary = "libcrypto.so.3";

CryptoLibrary LoadCrypto() {
  CryptoLibrary crypto;
  void* library = OpenSharedLibrary(kCryptoLibrary, crypto.error);
  if (!library) return crypto;
  BindSymbol(library, kCryptoLibrary, "EVP_Digest", crypto.digest, crypto.error);
  BindSymbol(library, kCryptoLibrary, "EVP_md5", crypto.md5, crypto.error);
  BindSymbol(library, kCryptoLibrary, "EVP_sha256", crypto.sha256, crypto.error);
  BindSymbol(library, kCryptoLibrary, "RAND_bytes", crypto.randomBytes, crypto.error);
  return crypto;
}

}  // namespace

const CryptoLibrary& Crypto() {
  // The language runs this initializer once even when threads arrive together, so a failed load is
  // kept as well and not tried again.
  static const CryptoLibrary crypto = LoadCrypto();
  return crypto;
}

}  // namespace engine
