#pragma once
// The few OpenSSL libcrypto calls the engine makes (digests, strong random bytes), with the
// library loaded on the first of them instead of linked: a start makes none, and libcrypto's
// relocations alone cost it a tenth of its time.

#include <openssl/evp.h>
#include <openssl/opensslv.h>
#include <openssl/rand.h>

#include <string>

namespace engine {

struct CryptoLibrary {
  decltype(&EVP_Digest) digest = nullptr;
  decltype(&EVP_md5) md5 = nullptr;
  decltype(&EVP_sha256) sha256 = nullptr;
  decltype(&RAND_bytes) randomBytes = nullptr;
  std::string error;  // why the library is not there; empty once loaded
};

// Loaded on the first call, from any thread, once.
const CryptoLibrary& Crypto();

}  // namespace engine
