#pragma once
// The key generator of the request scrambling: xorshift128 on signed 32-bit words with
// arithmetic right shifts. Its state, written as hex, is the key that travels in the "obfusc"
// header beside the body it scrambles, so this hides nothing from anyone who reads the traffic:
// it is a wire format the back end expects, not protection.

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class DuskNetRandom {
 public:
  class SeedNotAcceptableException : public std::runtime_error {
   public:
    explicit SeedNotAcceptableException(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
  };

  int32_t x = 123456789;
  int32_t y = 362436069;
  int32_t z = 521288629;
  int32_t w = 88675123;
  int32_t t = 0;

  int32_t Next();
  // The new w, most significant byte first.
  std::array<uint8_t, 4> NextAsBytes();

  void ReSeed(const std::vector<int32_t>& hash);
  // 32 hex digits, four words of 8 in the order x, y, z, w.
  void ReSeed(std::string_view hexhash);
  // The state as 32 lower-case hex digits.
  std::string ExportSeedHash() const;
};
