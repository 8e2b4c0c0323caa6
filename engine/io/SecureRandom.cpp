/*
 * Fills caller memory with generator bytes in slices, logging and returning false at the first
 * failure; the sized overload allocates a vector, delegates to the span one and drops the vector
 * on failure.
 */
#include "engine/io/SecureRandom.h"

#include <algorithm>
#include <limits>

#include "engine/core/Log.h"
#include "engine/io/CryptoLibrary.h"

namespace engine {

bool SecureRandomBytes(std::span<uint8_t> out) {
  const CryptoLibrary& crypto = Crypto();
  if (!crypto.error.empty()) {
    Log::Error("SecureRandomBytes: " + crypto.error);
    return false;
  }
  constexpr std::size_t kMaxSlice = std::numeric_limits<int>::max();
  for (std::size_t done = 0; done < out.size();) {
    // The generator takes an int count, so a larger request is split over several calls.
    const std::size_t slice = std::min(out.size() - done, kMaxSlice);
    if (crypto.randomBytes(out.data() + done, static_cast<int>(slice)) != 1) {
      Log::Error("SecureRandomBytes: the crypto generator failed");
      return false;
    }
    done += slice;
  }
  return true;
}

std::optional<std::vector<uint8_t>> SecureRandomBytes(std::size_t n) {
  std::vector<uint8_t> out(n);
  if (!SecureRandomBytes(std::span<uint8_t>(out))) return std::nullopt;
  return out;
}

}  // namespace engine
