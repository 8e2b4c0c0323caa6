#include "engine/io/Md5.h"

#include <openssl/evp.h>

#include "engine/core/Log.h"

namespace engine {

Md5Digest Md5(std::span<const uint8_t> bytes) {
  Md5Digest digest{};
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_md5(), nullptr) != 1 ||
      length != digest.size()) {
    Log::Error("Md5: digest failed in the crypto library");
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
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1 ||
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
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 0x0F]);
  }
  return out;
}

}  // namespace engine
