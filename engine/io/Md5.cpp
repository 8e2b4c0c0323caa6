/*
 * Hashes bytes with MD5 or SHA-256 through the crypto library that Crypto() hands out, and spells
 * digests as hex text. The text overload and the hex helpers all end in the two span functions,
 * which turn a failure into a log line and an all-zero digest, so a caller gets no other sign of
 * it.
 */
#include "engine/io/Md5.h"

#include "engine/core/Log.h"
#include "engine/io/CryptoLibrary.h"

namespace engine {

Md5Digest Md5(std::span<const uint8_t> bytes) {
  Md5Digest digest{};
  const CryptoLibrary& crypto = Crypto();
  if (!crypto.error.empty()) {
    Log::Error("Md5: " + crypto.error);
    return Md5Digest{};
  }
  unsigned int length = 0;
  if (crypto.digest(bytes.data(), bytes.size(), digest.data(), &length, crypto.md5(), nullptr) !=
          1 ||
      length != digest.size()) {
    Log::Error("Md5: digest failed in the crypto library");
    // A fresh digest is returned because the failed call may already have written part of
    // `digest`.
    return Md5Digest{};
  }
  return digest;
}

Md5Digest Md5(std::string_view bytes) {
  return Md5(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

Sha256Digest Sha256(std::span<const uint8_t> bytes) {
  Sha256Digest digest{};
  const CryptoLibrary& crypto = Crypto();
  if (!crypto.error.empty()) {
    Log::Error("Sha256: " + crypto.error);
    return Sha256Digest{};
  }
  unsigned int length = 0;
  if (crypto.digest(bytes.data(), bytes.size(), digest.data(), &length, crypto.sha256(), nullptr) !=
          1 ||
      length != digest.size()) {
    Log::Error("Sha256: digest failed in the crypto library");
    return Sha256Digest{};
  }
  return digest;
}

std::string Sha256Hex(std::span<const uint8_t> bytes) {
  return ToHex(Sha256(bytes));
}

std::string Md5Hex(std::string_view bytes) {
  return ToHex(Md5(bytes));
}

std::string ToHex(std::span<const uint8_t> bytes) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const uint8_t b : bytes) {
    // The high four bits go first: 0xA5 gives 10 and then 5, written "a5".
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 0x0F]);
  }
  return out;
}

}  // namespace engine
