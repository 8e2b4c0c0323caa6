#pragma once

// Deterministic pseudo-random generators. Neither is fit for secrets.
//
// UniformRandom is the engine's shared uniform generator (the engine owns one): xorshift128 over
// four 32-bit words. Seed(s) expands s into the state with the LCG x -> 1812433253 * x + 1, so the
// state is (s, f(s), f(f(s)), f(f(f(s)))), which is never all zero.
//
// Rng is a generator object for game code that wants its own reproducible sequence: Knuth's
// subtractive method (a 55-entry lagged table, offsets 0 and 21, seeded through the constant
// 161803398), with 32-bit wrap-around arithmetic, so that equal seeds give equal sequences
// everywhere.

#include <array>
#include <cstdint>
#include <span>

#include "engine/math/Vector.h"

namespace engine {

struct RandomState {
  uint32_t x = 0;
  uint32_t y = 0;
  uint32_t z = 0;
  uint32_t w = 0;

  bool operator==(const RandomState&) const = default;
};

class UniformRandom {
 public:
  explicit UniformRandom(uint32_t seed = 0) { Seed(seed); }

  void Seed(uint32_t seed);
  RandomState State() const { return state_; }
  // An all-zero state would only ever give zeros; it is replaced by the state of Seed(0).
  void SetState(const RandomState& state);

  // The next raw 32 bits.
  uint32_t NextUInt();

  // In [min, max): the top is excluded. min when max == min. When max < min the bounds keep
  // their roles, so the result lies in (max, min].
  int Range(int min, int max);
  // Between min and max, both included (either order).
  float Range(float min, float max);
  // In [0, 1], both included: the low 23 bits of NextUInt() divided by 2^23 - 1.
  float Value();

  // Points as {x, y, z} / {x, y}, uniform over the volume, the surface or the disc.
  std::array<float, 3> InsideUnitSphere();
  std::array<float, 3> OnUnitSphere();
  std::array<float, 2> InsideUnitCircle();

 private:
  RandomState state_;
};

// Game code's access to the current engine's shared generator.
class Random {
 public:
  static int Range(int min, int max);
  static float Range(float min, float max);
  static float Value();
  static Vector3 InsideUnitSphere();
  static Vector3 OnUnitSphere();
  static Vector2 InsideUnitCircle();
  static void Seed(uint32_t seed);
  static RandomState State();
  static void SetState(const RandomState& state);
};

class Rng {
 public:
  // Seeded from the steady clock's count, truncated to int.
  Rng();
  // Negative seeds act as their absolute value.
  explicit Rng(int seed);

  // In [0, INT32_MAX).
  int Next();
  // In [0, maxExclusive). 0 for an empty range (a draw is still used, as for any call) and,
  // without a draw, for a negative bound.
  int Next(int maxExclusive);
  // In [min, maxExclusive). min for an empty range (with a draw) and, without a draw, when
  // maxExclusive < min.
  int Next(int min, int maxExclusive);
  // In [0, 1).
  double NextDouble();
  void NextBytes(std::span<uint8_t> bytes);

 private:
  int Sample32();
  double Sample();
  double WideSample();

  std::array<int32_t, 56> table_{};  // entries 1..55 are used
  int next_ = 0;
  int nextLagged_ = 21;
};

}  // namespace engine
