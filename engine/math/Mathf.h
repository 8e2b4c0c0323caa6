#pragma once
// Scalar helpers on float. Angles are in degrees unless a name says radians.

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>

namespace engine::Mathf {

inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
// The smallest positive float (a subnormal, 1.401298e-45).
inline constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
inline constexpr float Infinity = std::numeric_limits<float>::infinity();
inline constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

constexpr float Abs(float f) {
  return f < 0.0f ? -f : f;
}
constexpr int Abs(int v) {
  return v < 0 ? -v : v;
}
constexpr float Min(float a, float b) {
  return a < b ? a : b;
}
constexpr float Max(float a, float b) {
  return a > b ? a : b;
}
constexpr int Min(int a, int b) {
  return a < b ? a : b;
}
constexpr int Max(int a, int b) {
  return a > b ? a : b;
}
// An empty list gives 0.
constexpr float Min(std::initializer_list<float> values) {
  if (values.size() == 0) return 0.0f;
  float m = *values.begin();
  for (float v : values) m = v < m ? v : m;
  return m;
}
constexpr float Max(std::initializer_list<float> values) {
  if (values.size() == 0) return 0.0f;
  float m = *values.begin();
  for (float v : values) m = v > m ? v : m;
  return m;
}

// 1 for zero and positive values (and NaN gives -1).
constexpr float Sign(float f) {
  return f >= 0.0f ? 1.0f : -1.0f;
}

constexpr float Clamp(float value, float min, float max) {
  return value < min ? min : (value > max ? max : value);
}
constexpr int Clamp(int value, int min, int max) {
  return value < min ? min : (value > max ? max : value);
}
constexpr float Clamp01(float value) {
  return Clamp(value, 0.0f, 1.0f);
}

constexpr float LerpUnclamped(float a, float b, float t) {
  return a + (b - a) * t;
}
constexpr float Lerp(float a, float b, float t) {
  return LerpUnclamped(a, b, Clamp01(t));
}
// Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
constexpr float InverseLerp(float a, float b, float value) {
  return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
}

inline float Sqrt(float f) {
  return std::sqrt(f);
}
inline float Pow(float f, float p) {
  return std::pow(f, p);
}
inline float Exp(float p) {
  return std::exp(p);
}
inline float Log(float f) {
  return std::log(f);
}
inline float Log(float f, float base) {
  return std::log(f) / std::log(base);
}
inline float Log10(float f) {
  return std::log10(f);
}
inline float Sin(float radians) {
  return std::sin(radians);
}
inline float Cos(float radians) {
  return std::cos(radians);
}
inline float Tan(float radians) {
  return std::tan(radians);
}
inline float Asin(float f) {
  return std::asin(f);
}
inline float Acos(float f) {
  return std::acos(f);
}
inline float Atan(float f) {
  return std::atan(f);
}
inline float Atan2(float y, float x) {
  return std::atan2(y, x);
}

inline float Floor(float f) {
  return std::floor(f);
}
inline float Ceil(float f) {
  return std::ceil(f);
}
// Nearest integer; halves go to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
inline float Round(float f) {
  const float lower = std::floor(f);
  const float frac = f - lower;  // exact for floats
  if (frac < 0.5f) return lower;
  if (frac > 0.5f) return lower + 1.0f;
  return std::fmod(lower, 2.0f) == 0.0f ? lower : lower + 1.0f;
}

// Float to int that saturates at the int range; NaN gives 0.
inline int ToIntSaturated(float f) {
  if (std::isnan(f)) return 0;
  if (f >= 2147483648.0f) return std::numeric_limits<int>::max();
  if (f < -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(f);
}
inline int FloorToInt(float f) {
  return ToIntSaturated(Floor(f));
}
inline int CeilToInt(float f) {
  return ToIntSaturated(Ceil(f));
}
inline int RoundToInt(float f) {
  return ToIntSaturated(Round(f));
}

// Wraps t into [0, length).
inline float Repeat(float t, float length) {
  return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}
// Bounces t between 0 and length.
inline float PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  return length - Abs(t - length);
}
// Shortest difference between two angles, in (-180, 180].
inline float DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}
// Lerp that takes the short way round 360 degrees.
inline float LerpAngle(float a, float b, float t) {
  return a + DeltaAngle(a, b) * Clamp01(t);
}

inline float MoveTowards(float current, float target, float maxDelta) {
  if (Abs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}
inline float MoveTowardsAngle(float current, float target, float maxDelta) {
  const float delta = DeltaAngle(current, target);
  if (-maxDelta < delta && delta < maxDelta) return target;
  return MoveTowards(current, current + delta, maxDelta);
}

// Hermite ease between from and to, t clamped to [0, 1].
constexpr float SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  t = t * t * (3.0f - 2.0f * t);
  return from + (to - from) * t;
}

// Critically damped spring towards target. velocity is carried between calls; the speed
// is capped at maxSpeed (pass Infinity for no cap); deltaTime is the step in seconds.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime);

// True when a and b differ by less than a millionth of the larger magnitude
// (or by less than 8 * Epsilon near zero).
inline bool Approximately(float a, float b) {
  return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
}

constexpr bool IsPowerOfTwo(int value) {
  return value > 0 && (value & (value - 1)) == 0;
}
// Smallest power of two >= value; 0 for value <= 0 and for values above 2^30.
constexpr int NextPowerOfTwo(int value) {
  if (value <= 0 || value > (1 << 30)) return 0;
  std::uint32_t v = static_cast<std::uint32_t>(value) - 1u;
  v |= v >> 1;
  v |= v >> 2;
  v |= v >> 4;
  v |= v >> 8;
  v |= v >> 16;
  return static_cast<int>(v + 1u);
}

}  // namespace engine::Mathf
