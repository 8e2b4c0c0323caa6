#pragma once
// Range draws and in-place shuffles on a generator object.

#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "engine/core/Random.h"

class Random_NextExt {
 public:
  // min + (a non-negative draw mod (max - min)), the difference and the sum wrapping around in
  // 32 bits: in [min, max) for min < max, in [min, min - (max - min)) for max < min, and 0
  // (not min) for max == min. (INT_MIN, INT_MAX) has a difference of -1 and gives INT_MIN.
  static int NextInt(engine::Rng& random, int min, int max) {
    if (max == min) return 0;
    const int32_t span =
        static_cast<int32_t>(static_cast<uint32_t>(max) - static_cast<uint32_t>(min));
    const int32_t offset = random.Next() % span;  // the draw is non-negative, so is the rest
    return static_cast<int32_t>(static_cast<uint32_t>(min) + static_cast<uint32_t>(offset));
  }
  static float NextFloat(engine::Rng& random, float min, float max) {
    return (max - min) * static_cast<float>(random.NextDouble()) + min;
  }
  static double NextDouble(engine::Rng& random, double min, double max) {
    return (max - min) * random.NextDouble() + min;
  }
};

class Random_Shuffle {
 public:
  // Fisher-Yates from the back: k = a draw below n, then n - 1, then swap k and n. Every order is
  // equally likely; zero or one element draws nothing.
  template <class T>
  static void Shuffle(engine::Rng& random, std::span<T> array) {
    size_t n = array.size();
    while (n > 1) {
      const size_t k = static_cast<size_t>(random.Next(static_cast<int>(n)));
      --n;
      std::swap(array[k], array[n]);
    }
  }
  template <class T>
  static void Shuffle(engine::Rng& random, std::vector<T>& array) {
    Shuffle(random, std::span<T>(array));
  }
  template <class T, size_t N>
  static void Shuffle(engine::Rng& random, std::array<T, N>& array) {
    Shuffle(random, std::span<T>(array));
  }
};
