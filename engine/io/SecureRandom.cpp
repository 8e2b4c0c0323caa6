#include "engine/io/SecureRandom.h"

#include <openssl/rand.h>

#include <algorithm>
#include <limits>
#include <random>

#include "engine/core/Log.h"

namespace engine {
namespace {

bool FillFromCrypto(std::vector<uint8_t>& out) {
  constexpr std::size_t kMaxSlice = std::numeric_limits<int>::max();
  for (std::size_t done = 0; done < out.size();) {
    const std::size_t slice = std::min(out.size() - done, kMaxSlice);
    if (RAND_bytes(out.data() + done, static_cast<int>(slice)) != 1) return false;
    done += slice;
  }
  return true;
}

void FillFromRandomDevice(std::vector<uint8_t>& out) {
  std::random_device device;
  std::uniform_int_distribution<unsigned int> byte(0, 255);
  for (uint8_t& b : out) b = static_cast<uint8_t>(byte(device));
}

}  // namespace

std::vector<uint8_t> SecureRandomBytes(std::size_t n) {
  std::vector<uint8_t> out(n);
  if (!FillFromCrypto(out)) {
    Log::Error("SecureRandomBytes: crypto generator failed, falling back to std::random_device");
    FillFromRandomDevice(out);
  }
  return out;
}

}  // namespace engine
