/*
 * Produces repeatable random numbers from two independent generators. UniformRandom steps a
 * four-word state, and its ranges, unit values and points all derive from NextUInt, so the number
 * and order of draws decide what later calls return. Rng fills a lagged table from its seed and
 * derives its results from Sample32. The static Random functions forward to the current engine's
 * UniformRandom, so their callers share one sequence.
 */
#include "engine/core/Random.h"
#include "engine/core/Engine.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>

namespace engine {
namespace {

constexpr uint32_t kSeedMultiplier = 1'812'433'253;
constexpr float kMaxUnitBits = 8'388'607.0f;  // 2^23 - 1

constexpr int32_t kModulus = std::numeric_limits<int32_t>::max();
constexpr int32_t kSeedConstant = 161'803'398;

// Signed 32-bit arithmetic that wraps instead of overflowing.
int32_t Wrap(int64_t value) {
  // Keeps the low 32 bits, so 2^31 becomes -2^31.
  return static_cast<int32_t>(static_cast<uint32_t>(value));
}

}  // namespace

void UniformRandom::Seed(uint32_t seed) {
  state_.x = seed;
  state_.y = kSeedMultiplier * state_.x + 1;
  state_.z = kSeedMultiplier * state_.y + 1;
  state_.w = kSeedMultiplier * state_.z + 1;
}

void UniformRandom::SetState(const RandomState& state) {
  if (state == RandomState{}) {
    Seed(0);
  } else {
    state_ = state;
  }
}

uint32_t UniformRandom::NextUInt() {
  // The oldest word is mixed in before the shift below overwrites it.
  const uint32_t t = state_.x ^ (state_.x << 11);
  state_.x = state_.y;
  state_.y = state_.z;
  state_.z = state_.w;
  state_.w = state_.w ^ (state_.w >> 19) ^ t ^ (t >> 8);
  return state_.w;
}

int UniformRandom::Range(int min, int max) {
  // Widened to 64 bits because max - min can exceed the int range.
  const int64_t span = static_cast<int64_t>(max) - min;
  if (span == 0) return min;
  const uint64_t bits = NextUInt();
  if (span > 0) return static_cast<int>(min + static_cast<int64_t>(bits % span));
  // Range(5, 2) has span -3, so the remainder 0 to 2 gives 5, 4 or 3.
  return static_cast<int>(min - static_cast<int64_t>(bits % static_cast<uint64_t>(-span)));
}

float UniformRandom::Range(float min, float max) {
  return std::lerp(min, max, Value());
}

float UniformRandom::Value() {
  // A float holds every 23-bit integer exactly, so the largest draw divides to exactly 1.
  return static_cast<float>(NextUInt() & 0x7FFFFF) / kMaxUnitBits;
}

std::array<float, 3> UniformRandom::OnUnitSphere() {
  // Equal steps in z cut bands of equal area on a sphere, so a uniform z with a uniform angle
  // covers the surface evenly.
  const float z = Range(-1.0f, 1.0f);
  const float angle = 2.0f * std::numbers::pi_v<float> * Value();
  const float radius = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {radius * std::cos(angle), radius * std::sin(angle), z};
}

std::array<float, 3> UniformRandom::InsideUnitSphere() {
  auto point = OnUnitSphere();
  // Volume grows with the cube of the radius; a draw of 0.125 gives radius 0.5. Without the root,
  // points would crowd the centre.
  const float radius = std::cbrt(Value());
  for (float& c : point) c *= radius;
  return point;
}

std::array<float, 2> UniformRandom::InsideUnitCircle() {
  const float angle = 2.0f * std::numbers::pi_v<float> * Value();
  // Area grows with the square of the radius, so a draw of 0.25 gives radius 0.5.
  const float radius = std::sqrt(Value());
  return {radius * std::cos(angle), radius * std::sin(angle)};
}

Rng::Rng() : Rng(static_cast<int>(std::chrono::steady_clock::now().time_since_epoch().count())) {}

Rng::Rng(int seed) {
  // The absolute value of INT32_MIN does not fit in an int, so that seed uses INT32_MAX.
  const int32_t magnitude = seed == std::numeric_limits<int32_t>::min() ? kModulus : std::abs(seed);
  int32_t mj = kSeedConstant - magnitude;
  table_[55] = mj;
  int32_t mk = 1;
  for (int i = 1; i < 55; ++i) {
    // 21 and 55 share no factor, so the steps 21, 42, 8 and onward reach each of entries 1 to 54
    // once.
    const int ii = 21 * i % 55;
    table_[ii] = mk;
    mk = Wrap(int64_t{mj} - mk);
    if (mk < 0) mk = Wrap(int64_t{mk} + kModulus);
    mj = table_[ii];
  }
  for (int pass = 0; pass < 4; ++pass) {
    for (int i = 1; i < 56; ++i) {
      // Updates in place, so order matters: entry 1 subtracts the old entry 32, while entry 25
      // subtracts the new entry 1.
      table_[i] = Wrap(int64_t{table_[i]} - table_[1 + (i + 30) % 55]);
      if (table_[i] < 0) table_[i] = Wrap(int64_t{table_[i]} + kModulus);
    }
  }
}

int Rng::Sample32() {
  // Both indices wrap to 1 because entry 0 is unused; the first call reads entries 1 and 22.
  if (++next_ >= 56) next_ = 1;
  if (++nextLagged_ >= 56) nextLagged_ = 1;
  int32_t value = Wrap(int64_t{table_[next_]} - table_[nextLagged_]);
  // Keeps INT32_MAX out of the results, so Sample stays below 1.
  if (value == kModulus) --value;
  if (value < 0) value = Wrap(int64_t{value} + kModulus);
  table_[next_] = value;
  return value;
}

double Rng::Sample() {
  return Sample32() * (1.0 / kModulus);
}

// Spreads two draws over the full 32-bit range, for spans wider than INT32_MAX.
double Rng::WideSample() {
  int32_t value = Sample32();
  if (Sample32() % 2 == 0) value = -value;
  // The signed value spans -(M-1) to M-1, with M = kModulus; shifting gives 0 to 2M-2, and
  // dividing by 2M-1 keeps the result below 1.
  return (value + (kModulus - 1.0)) / (2.0 * kModulus - 1.0);
}

int Rng::Next() {
  return Sample32();
}

int Rng::Next(int maxExclusive) {
  if (maxExclusive < 0) return 0;
  return static_cast<int>(Sample() * maxExclusive);
}

int Rng::Next(int min, int maxExclusive) {
  if (maxExclusive < min) return min;
  const int64_t span = static_cast<int64_t>(maxExclusive) - min;
  if (span <= kModulus) return static_cast<int>(Sample() * static_cast<double>(span)) + min;
  // Uses two draws instead of one, and adds min in 64 bits because the scaled offset may not fit
  // in an int.
  return static_cast<int>(static_cast<int64_t>(WideSample() * static_cast<double>(span)) + min);
}

double Rng::NextDouble() {
  return Sample();
}

void Rng::NextBytes(std::span<uint8_t> bytes) {
  // Each byte costs a whole draw and keeps its low 8 bits.
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(Sample32());
}

namespace {

// The current engine's generator, behind the static facade.
UniformRandom& Shared() {
  return Engine::Current().GetRandom();
}

}  // namespace

int Random::Range(int min, int max) {
  return Shared().Range(min, max);
}
float Random::Range(float min, float max) {
  return Shared().Range(min, max);
}
float Random::Value() {
  return Shared().Value();
}
Vector3 Random::InsideUnitSphere() {
  auto p = Shared().InsideUnitSphere();
  return {p[0], p[1], p[2]};
}
Vector3 Random::OnUnitSphere() {
  auto p = Shared().OnUnitSphere();
  return {p[0], p[1], p[2]};
}
Vector2 Random::InsideUnitCircle() {
  auto p = Shared().InsideUnitCircle();
  return {p[0], p[1]};
}
void Random::Seed(uint32_t seed) {
  Shared().Seed(seed);
}
// Passing the returned state to SetState later replays the draws that followed it.
RandomState Random::State() {
  return Shared().State();
}
void Random::SetState(const RandomState& state) {
  Shared().SetState(state);
}

}  // namespace engine
