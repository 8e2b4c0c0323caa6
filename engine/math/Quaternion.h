#pragma once
// Rotations as unit quaternions.
//
// Left-handed space (x right, y up, z forward). A positive angle about an axis turns
// clockwise when looking from the axis tip towards the origin: about +y it turns +z
// towards +x, about +x it turns +y towards +z, about +z it turns +x towards +y.
// Euler angles, in degrees, are applied z first, then x, then y:
// Euler(x, y, z) == AngleAxis(y, up) * AngleAxis(x, right) * AngleAxis(z, forward).

#include "engine/math/Vector.h"

namespace engine {

struct Quaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quaternion Identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

  // Rotation from Euler angles in degrees (z, then x, then y).
  static Quaternion Euler(float xDeg, float yDeg, float zDeg);
  static Quaternion Euler(Vector3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
  // Euler angles in degrees that give this rotation, each in [0, 360). x is read back in
  // [0, 90] or [270, 360); when x is +-90 (gimbal lock) z reads 0 and y takes the whole turn.
  Vector3 EulerAngles() const;

  // Rotation of angleDeg about axis (need not be unit); a zero axis gives the identity.
  static Quaternion AngleAxis(float angleDeg, Vector3 axis);
  // Angle in [0, 360] and unit axis; the identity gives angle 0 about +x.
  void ToAngleAxis(float& angleDeg, Vector3& axis) const;

  // Turns local +z to forward, with local +y as close to up as possible. A zero forward gives
  // the identity. When forward is parallel to up (or up is zero), the result is the shortest
  // rotation from +z to forward.
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());
  // Shortest rotation taking direction from to direction to. Opposite directions give a half
  // turn about an axis perpendicular to from (up when it can, else right).
  static Quaternion FromToRotation(Vector3 from, Vector3 to);

  static Quaternion Inverse(Quaternion q);
  static constexpr float Dot(Quaternion a, Quaternion b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  // Angle in degrees, in [0, 180], of the rotation from a to b.
  static float Angle(Quaternion a, Quaternion b);

  // Spherical interpolation along the shorter arc; t clamped to [0, 1].
  static Quaternion Slerp(Quaternion a, Quaternion b, float t);
  static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
  // Normalised linear interpolation along the shorter arc; t clamped to [0, 1].
  static Quaternion Lerp(Quaternion a, Quaternion b, float t);
  static Quaternion LerpUnclamped(Quaternion a, Quaternion b, float t);
  // Steps from towards to by at most maxDegrees; never overshoots.
  static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees);

  // Unit quaternion; a (nearly) zero one gives the identity.
  Quaternion Normalized() const;
  void Normalize() { *this = Normalized(); }
  static Quaternion Normalize(Quaternion q) { return q.Normalized(); }
};

// Composition: (a * b) * v == a * (b * v), so b is applied first.
constexpr Quaternion operator*(Quaternion a, Quaternion b) {
  return {
      a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
      a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
constexpr Quaternion& operator*=(Quaternion& a, Quaternion b) {
  return a = a * b;
}

// Rotates v (q is taken as a unit quaternion).
constexpr Vector3 operator*(Quaternion q, Vector3 v) {
  const Vector3 u{q.x, q.y, q.z};
  const Vector3 t = 2.0f * Vector3::Cross(u, v);
  return v + q.w * t + Vector3::Cross(u, t);
}

// Equal when they give (nearly) the same rotation: |Dot(a, b)| > 1 - 1e-6, so q == -q.
inline bool operator==(Quaternion a, Quaternion b) {
  return Mathf::Abs(Quaternion::Dot(a, b)) > 1.0f - 1e-6f;
}
inline bool operator!=(Quaternion a, Quaternion b) {
  return !(a == b);
}

}  // namespace engine
