#include "engine/core/Random.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace engine {
namespace {

template <class Generator>
std::vector<uint32_t> Draws(Generator& g, int count) {
  std::vector<uint32_t> out;
  for (int i = 0; i < count; ++i) out.push_back(g.NextUInt());
  return out;
}

TEST(RandomTest, SeedExpandsWithTheLcgAndReplays) {
  // Seed(1): x = 1, then x -> 1812433253 * x + 1 (mod 2^32): 1812433254 = 0x6C078966,
  // 1812433253 * 0x6C078966 + 1 = 0x714ACB3F, and once more 0xDBFFE6DC.
  UniformRandom random(1);
  EXPECT_EQ(random.State(), (RandomState{1, 0x6C078966, 0x714ACB3F, 0xDBFFE6DC}));
  // First output: t = 1 ^ (1 << 11) = 0x801; w ^ (w >> 19) ^ t ^ (t >> 8)
  //   = 0xDBFFE6DC ^ 0x1B7F ^ 0x801 ^ 0x8 = 0xDBFFF5AA.
  EXPECT_EQ(random.NextUInt(), 0xDBFFF5AAu);

  UniformRandom a(42);
  UniformRandom b(7);
  b.Seed(42);
  EXPECT_EQ(Draws(a, 100), Draws(b, 100));
  UniformRandom c(43);
  EXPECT_NE(Draws(a, 10), Draws(c, 10));
}

TEST(RandomTest, StateSavesAndRestores) {
  UniformRandom random(5);
  random.NextUInt();
  const RandomState saved = random.State();
  const auto first = Draws(random, 20);
  random.SetState(saved);
  EXPECT_EQ(Draws(random, 20), first);

  random.SetState(RandomState{});  // all zero would be stuck at zero
  EXPECT_EQ(random.State(), UniformRandom(0).State());
}

TEST(RandomTest, IntRangeExcludesTheTop) {
  UniformRandom random(3);
  std::array<int, 5> seen{};
  for (int i = 0; i < 2000; ++i) {
    const int v = random.Range(-2, 3);
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 3);
    ++seen[v + 2];
  }
  for (int count : seen) EXPECT_GT(count, 300);

  EXPECT_EQ(random.Range(4, 4), 4);
  for (int i = 0; i < 200; ++i) {
    const int v = random.Range(5, 2);  // reversed: (2, 5]
    ASSERT_GT(v, 2);
    ASSERT_LE(v, 5);
  }
  constexpr int kMin = std::numeric_limits<int>::min();
  constexpr int kMax = std::numeric_limits<int>::max();
  for (int i = 0; i < 200; ++i) ASSERT_LT(random.Range(kMin, kMax), kMax);
}

TEST(RandomTest, FloatsIncludeBothEnds) {
  // Make the next output 0x007FFFFF, the largest Value(), by inverting one step: with w = 0
  // the output is t ^ (t >> 8) where t = x ^ (x << 11); both xorshifts invert by repeating.
  const uint32_t r = 0x007FFFFF;
  const uint32_t t = r ^ (r >> 8) ^ (r >> 16) ^ (r >> 24);
  const uint32_t x = t ^ (t << 11) ^ (t << 22);
  UniformRandom random;
  random.SetState({x, 5, 6, 0});
  EXPECT_EQ(random.Value(), 1.0f);
  random.SetState({x, 5, 6, 0});
  EXPECT_EQ(random.Range(-3.0f, 7.5f), 7.5f);
  // And zero: x = 0 and w = 0 give an output of 0.
  random.SetState({0, 5, 6, 0});
  EXPECT_EQ(random.Value(), 0.0f);

  random.Seed(11);
  for (int i = 0; i < 2000; ++i) {
    const float v = random.Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    const float f = random.Range(2.0f, -1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 2.0f);
  }
}

TEST(RandomTest, PointsLieInTheirShapes) {
  UniformRandom random(9);
  double sumZ = 0;
  for (int i = 0; i < 2000; ++i) {
    const auto on = random.OnUnitSphere();
    ASSERT_NEAR(std::hypot(on[0], on[1], on[2]), 1.0, 1e-5);
    sumZ += on[2];
    const auto in = random.InsideUnitSphere();
    ASSERT_LE(std::hypot(in[0], in[1], in[2]), 1.0 + 1e-6);
    const auto disc = random.InsideUnitCircle();
    ASSERT_LE(std::hypot(disc[0], disc[1]), 1.0 + 1e-6);
  }
  EXPECT_NEAR(sumZ / 2000, 0.0, 0.05);  // not stuck on one side
}

// Known answers from Knuth's subtractive method, worked through independently of this code:
// seed the table with mj = 161803398 - |seed| at [55] and the chain mk = mj - mk (mod
// 2^31 - 1) at positions 21 * i % 55, run four passes of t[i] -= t[1 + (i + 30) % 55], then
// each draw is t[a] - t[b] for a, b stepping from 1 and 22 (mod 2^31 - 1). Next(n) and
// Next(min, max) scale the draw / (2^31 - 1) and truncate; NextBytes keeps each draw's low
// byte.
TEST(RngTest, KnownSequences) {
  struct Case {
    int seed;
    std::array<int, 5> next;
  };
  const std::vector<Case> cases = {
      {0, {1559595546, 1755192844, 1649316166, 1198642031, 442452829}},
      {42, {1434747710, 302596119, 269548474, 1122627734, 361709742}},
      {-42, {1434747710, 302596119, 269548474, 1122627734, 361709742}},
      // The largest seeds wrap around in 32 bits; INT_MIN counts as INT_MAX.
      {std::numeric_limits<int>::max(),
       {1559595546, 1755192844, 1649316172, 1198642031, 442452829}},
      {std::numeric_limits<int>::min(),
       {1559595546, 1755192844, 1649316172, 1198642031, 442452829}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    Rng rng(c.seed);
    for (int expected : c.next) EXPECT_EQ(rng.Next(), expected);
  }

  Rng hundred(42);
  for (int expected : {66, 14, 12, 52, 16}) EXPECT_EQ(hundred.Next(100), expected);
  Rng signedRange(42);
  for (int expected : {3, -8, -8, 0, -7}) EXPECT_EQ(signedRange.Next(-10, 10), expected);
  Rng wide(42);
  constexpr int kMin = std::numeric_limits<int>::min();
  constexpr int kMax = std::numeric_limits<int>::max();
  for (int expected : {1434747709, -269548476, -361709744}) {
    EXPECT_EQ(wide.Next(kMin, kMax), expected);
  }
  Rng doubles(42);
  EXPECT_DOUBLE_EQ(doubles.NextDouble(), 1434747710.0 / 2147483647.0);
  Rng bytes(0);
  std::array<uint8_t, 8> buffer{};
  bytes.NextBytes(buffer);
  EXPECT_EQ(buffer, (std::array<uint8_t, 8>{26, 12, 70, 111, 93, 117, 228, 216}));
}

TEST(RngTest, BoundsHoldOverManyDraws) {
  Rng rng(123);
  for (int i = 0; i < 5000; ++i) {
    ASSERT_LT(rng.Next(), std::numeric_limits<int>::max());
    const int n = rng.Next(7);
    ASSERT_GE(n, 0);
    ASSERT_LT(n, 7);
    const int r = rng.Next(-3, 4);
    ASSERT_GE(r, -3);
    ASSERT_LT(r, 4);
    const double d = rng.NextDouble();
    ASSERT_GE(d, 0.0);
    ASSERT_LT(d, 1.0);
  }
  EXPECT_EQ(rng.Next(1), 0);
  EXPECT_EQ(rng.Next(0), 0);
  EXPECT_EQ(rng.Next(-5), 0);
  EXPECT_EQ(rng.Next(9, 9), 9);
  EXPECT_EQ(rng.Next(9, 3), 9);
}

TEST(RngTest, EmptyRangesStillDrawButInvalidOnesDoNot) {
  Rng a(8);
  Rng b(8);
  a.Next(0);
  a.Next(4, 4);
  b.Next();
  b.Next();
  EXPECT_EQ(a.Next(), b.Next());
  a.Next(-1);
  a.Next(5, 1);
  EXPECT_EQ(a.Next(), b.Next());
}

TEST(RngTest, ClockSeededGeneratorsWork) {
  Rng rng;
  const int v = rng.Next(10);
  EXPECT_GE(v, 0);
  EXPECT_LT(v, 10);
}

}  // namespace
}  // namespace engine
