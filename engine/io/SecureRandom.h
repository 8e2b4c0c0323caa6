#pragma once

// Unpredictable bytes for identifiers, nonces and session tokens.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace engine {

// Fills the bytes from the crypto library's generator. False, with an error
// line, when the generator fails: the bytes are then not to be used.
[[nodiscard]] bool SecureRandomBytes(std::span<uint8_t> out);
// n bytes from the generator, or nothing when it fails.
std::optional<std::vector<uint8_t>> SecureRandomBytes(std::size_t n);

}  // namespace engine
