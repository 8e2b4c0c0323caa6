#pragma once

// MD5 digests, for checksums and cache keys only; not for anything that needs security.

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

// Lower-case, 32 hex digits.
std::string Md5Hex(std::string_view bytes);
std::string ToHex(std::span<const uint8_t> bytes);

}  // namespace engine
