#pragma once

// Unpredictable bytes for identifiers, nonces and session tokens.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// Draws from the crypto library's generator. Should that fail, it logs an error and falls back
// to std::random_device, which is weaker on some platforms.
std::vector<uint8_t> SecureRandomBytes(std::size_t n);

}  // namespace engine
