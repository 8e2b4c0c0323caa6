#pragma once

// MD5 digests, for checksums and cache keys only; not for anything that needs security. SHA-256
// beside it, through the same crypto library.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace engine {

using Md5Digest = std::array<uint8_t, 16>;

// Answers an all-zero digest (and logs) if the crypto library fails.
Md5Digest Md5(std::span<const uint8_t> bytes);
Md5Digest Md5(std::string_view bytes);

// SHA-256, for checking downloaded files against a manifest. Answers an all-zero digest (and
// logs) if the crypto library fails.
using Sha256Digest = std::array<uint8_t, 32>;
Sha256Digest Sha256(std::span<const uint8_t> bytes);
// Lower-case, 64 hex digits.
std::string Sha256Hex(std::span<const uint8_t> bytes);

// Lower-case, 32 hex digits.
std::string Md5Hex(std::string_view bytes);
std::string ToHex(std::span<const uint8_t> bytes);

}  // namespace engine
