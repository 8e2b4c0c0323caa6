#include "game/online/dusknet/DuskNetRandom.h"

#include <charconv>
#include <cstdio>

int32_t DuskNetRandom::Next() {
  // The left shift is done unsigned so that it never overflows; both right shifts are
  // arithmetic on the signed words, as the back end's generator shifts.
  t = int32_t(uint32_t(x) ^ (uint32_t(x) << 11));
  x = y;
  y = z;
  z = w;
  w = int32_t(uint32_t(w) ^ uint32_t(w >> 19) ^ uint32_t(t) ^ uint32_t(t >> 8));
  return w;
}

std::array<uint8_t, 4> DuskNetRandom::NextAsBytes() {
  const uint32_t v = uint32_t(Next());
  return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
}

void DuskNetRandom::ReSeed(const std::vector<int32_t>& hash) {
  if (hash.size() != 4) throw SeedNotAcceptableException("Seed hash must be 4 ints exactly");
  if (hash[0] == 0 && hash[1] == 0 && hash[2] == 0 && hash[3] == 0)
    throw SeedNotAcceptableException("Seed hash must be non zero");
  x = hash[0];
  y = hash[1];
  z = hash[2];
  w = hash[3];
  t = 0;
}

void DuskNetRandom::ReSeed(std::string_view hexhash) {
  if (hexhash.size() != 32)
    throw SeedNotAcceptableException("Seed hash must be 32 hex characters exactly");
  std::vector<int32_t> words;
  for (size_t part = 0; part < 4; ++part) {
    const char* begin = hexhash.data() + part * 8;
    const char* end = begin + 8;
    uint32_t value = 0;
    // from_chars takes no sign, blank or "0x" for an unsigned type; the whole part must be read.
    auto [ptr, ec] = std::from_chars(begin, end, value, 16);
    if (ec != std::errc() || ptr != end)
      throw std::invalid_argument("Seed hash part is not an 8-digit hex number: " +
                                  std::string(begin, end));
    words.push_back(int32_t(value));
  }
  ReSeed(words);
}

std::string DuskNetRandom::ExportSeedHash() const {
  char text[33];
  std::snprintf(text, sizeof text, "%08x%08x%08x%08x", uint32_t(x), uint32_t(y), uint32_t(z),
                uint32_t(w));
  return text;
}
