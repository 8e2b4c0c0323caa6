#pragma once
// Float vectors in two, three and four dimensions.
// Left-handed space: x right, y up, z forward. Angles are in degrees.
//
// The arithmetic all three share (operators, dot products, lengths,
// interpolation) is written once, in VectorOps, over the components.

#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

struct Vector2;
struct Vector3;
struct Vector4;

namespace detail {
// Squared distance under which two vectors compare equal.
inline constexpr float kVectorEqualSqr = 1e-10f;
// Magnitude under which Normalized() gives zero.
inline constexpr float kNormalizeEpsilon = 1e-5f;
// Product of squared magnitudes under which an angle is taken as 0.
inline constexpr float kAngleEpsilonSqr = 1e-15f;

// Applies f to each pair of components.
template <class V, class F>
constexpr V Zip(V a, V b, F f) {
  if constexpr (requires(V v) { v.w; })
    return {f(a.x, b.x), f(a.y, b.y), f(a.z, b.z), f(a.w, b.w)};
  else if constexpr (requires(V v) { v.z; })
    return {f(a.x, b.x), f(a.y, b.y), f(a.z, b.z)};
  else
    return {f(a.x, b.x), f(a.y, b.y)};
}

// The shared arithmetic of Vector2, Vector3 and Vector4 (V).
template <class V>
struct VectorOps {
  constexpr float SqrMagnitude() const { return Dot(Self(), Self()); }
  float Magnitude() const { return std::sqrt(SqrMagnitude()); }
  // Unit vector in the same direction; zero when the magnitude is below 1e-5.
  V Normalized() const {
    const float m = Magnitude();
    return m > kNormalizeEpsilon ? Self() / m : V();
  }
  void Normalize() { Mut() = Normalized(); }

  constexpr V& operator+=(V o) { return Mut() = Self() + o; }
  constexpr V& operator-=(V o) { return Mut() = Self() - o; }
  constexpr V& operator*=(float s) { return Mut() = Self() * s; }
  constexpr V& operator/=(float s) { return Mut() = Self() / s; }

  friend constexpr V operator+(V a, V b) {
    return Zip(a, b, [](float p, float q) { return p + q; });
  }
  friend constexpr V operator-(V a, V b) {
    return Zip(a, b, [](float p, float q) { return p - q; });
  }
  friend constexpr V operator-(V a) {
    return Zip(a, a, [](float p, float) { return -p; });
  }
  friend constexpr V operator*(V a, float s) {
    return Zip(a, a, [s](float p, float) { return p * s; });
  }
  friend constexpr V operator*(float s, V a) { return a * s; }
  friend constexpr V operator/(V a, float s) {
    return Zip(a, a, [s](float p, float) { return p / s; });
  }
  // Equality is approximate: true when the squared distance is below 1e-10.
  friend constexpr bool operator==(V a, V b) { return (a - b).SqrMagnitude() < kVectorEqualSqr; }
  friend constexpr bool operator!=(V a, V b) { return !(a == b); }

  static constexpr float Dot(V a, V b) {
    const V p = Zip(a, b, [](float u, float v) { return u * v; });
    if constexpr (requires(V v) { v.w; })
      return p.x + p.y + p.z + p.w;
    else if constexpr (requires(V v) { v.z; })
      return p.x + p.y + p.z;
    else
      return p.x + p.y;
  }
  static constexpr V Scale(V a, V b) {
    return Zip(a, b, [](float p, float q) { return p * q; });
  }
  static float Distance(V a, V b) { return (a - b).Magnitude(); }
  static V Lerp(V a, V b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
  static constexpr V LerpUnclamped(V a, V b, float t) {
    return Zip(a, b, [t](float p, float q) { return p + (q - p) * t; });
  }
  static V MoveTowards(V current, V target, float maxDistanceDelta) {
    const V d = target - current;
    const float sqr = d.SqrMagnitude();
    if (sqr == 0.0f || (maxDistanceDelta >= 0.0f && sqr <= maxDistanceDelta * maxDistanceDelta))
      return target;
    return current + d / std::sqrt(sqr) * maxDistanceDelta;
  }
  static V Min(V a, V b) {
    return Zip(a, b, [](float p, float q) { return Mathf::Min(p, q); });
  }
  static V Max(V a, V b) {
    return Zip(a, b, [](float p, float q) { return Mathf::Max(p, q); });
  }
  static V ClampMagnitude(V v, float maxLength) {
    return v.SqrMagnitude() > maxLength * maxLength ? v.Normalized() * maxLength : v;
  }
  static V Reflect(V direction, V normal) {
    return direction - 2.0f * Dot(normal, direction) * normal;
  }
  // Zero when onNormal is (nearly) zero.
  static V Project(V v, V onNormal) {
    const float sqr = onNormal.SqrMagnitude();
    if (sqr < Mathf::Epsilon) return V();
    return onNormal * (Dot(v, onNormal) / sqr);
  }
  // Unsigned angle in degrees, in [0, 180]; 0 when either vector is (nearly) zero.
  static float Angle(V from, V to) {
    const float denom = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    if (denom < kAngleEpsilonSqr) return 0.0f;
    return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
  }

 private:
  constexpr const V& Self() const { return static_cast<const V&>(*this); }
  constexpr V& Mut() { return static_cast<V&>(*this); }
};

}  // namespace detail

struct Vector2 : detail::VectorOps<Vector2> {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  // Drops z (and w).
  constexpr Vector2(const Vector3& v);  // NOLINT(google-explicit-constructor)
  constexpr Vector2(const Vector4& v);  // NOLINT(google-explicit-constructor)

  static constexpr Vector2 Zero() { return {0.0f, 0.0f}; }
  static constexpr Vector2 One() { return {1.0f, 1.0f}; }
  static constexpr Vector2 Up() { return {0.0f, 1.0f}; }
  static constexpr Vector2 Down() { return {0.0f, -1.0f}; }
  static constexpr Vector2 Left() { return {-1.0f, 0.0f}; }
  static constexpr Vector2 Right() { return {1.0f, 0.0f}; }

  // Out-of-range indices map to the last component.
  constexpr float& operator[](int i) { return i == 0 ? x : y; }
  constexpr float operator[](int i) const { return i == 0 ? x : y; }

  // Perpendicular turned a quarter counter-clockwise: (-y, x).
  static constexpr Vector2 Perpendicular(Vector2 v) { return {-v.y, v.x}; }
  // Positive when `to` is counter-clockwise from `from`.
  static float SignedAngle(Vector2 from, Vector2 to) {
    return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
  }
};

struct Vector3 : detail::VectorOps<Vector3> {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  constexpr Vector3(float x_, float y_) : x(x_), y(y_) {}
  // z = 0.
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y) {}  // NOLINT(google-explicit-constructor)
  // Drops w.
  constexpr Vector3(const Vector4& v);  // NOLINT(google-explicit-constructor)

  static constexpr Vector3 Zero() { return {0.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 One() { return {1.0f, 1.0f, 1.0f}; }
  static constexpr Vector3 Up() { return {0.0f, 1.0f, 0.0f}; }
  static constexpr Vector3 Down() { return {0.0f, -1.0f, 0.0f}; }
  static constexpr Vector3 Left() { return {-1.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 Right() { return {1.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 Forward() { return {0.0f, 0.0f, 1.0f}; }
  static constexpr Vector3 Back() { return {0.0f, 0.0f, -1.0f}; }

  // Out-of-range indices map to the last component.
  constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

  using VectorOps::Normalize;
  static Vector3 Normalize(Vector3 v) { return v.Normalized(); }
  // Cross(up, forward) == right in this left-handed space.
  static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal) {
    return v - Project(v, planeNormal);
  }
  // Angle in degrees, negative when from x to points against axis.
  static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
  }
};

struct Vector4 : detail::VectorOps<Vector4> {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;

  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  constexpr Vector4(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  // w = 0 (and z = 0 from a Vector2).
  constexpr Vector4(Vector3 v) : x(v.x), y(v.y), z(v.z) {}  // NOLINT(google-explicit-constructor)
  constexpr Vector4(Vector2 v) : x(v.x), y(v.y) {}          // NOLINT(google-explicit-constructor)

  static constexpr Vector4 Zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
  static constexpr Vector4 One() { return {1.0f, 1.0f, 1.0f, 1.0f}; }

  // Out-of-range indices map to the last component.
  constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
  constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
};

constexpr Vector2::Vector2(const Vector3& v) : x(v.x), y(v.y) {}
constexpr Vector2::Vector2(const Vector4& v) : x(v.x), y(v.y) {}
constexpr Vector3::Vector3(const Vector4& v) : x(v.x), y(v.y), z(v.z) {}

static_assert(sizeof(Vector2) == 8 && sizeof(Vector3) == 12 && sizeof(Vector4) == 16);

}  // namespace engine
