/*
 * Builds rotations from angles, axes and directions, reads them back, and interpolates between
 * them. LookRotation goes through FromBasis, or through FromToRotation when up gives no usable
 * right axis. Slerp and RotateTowards choose a t and leave the work to SlerpUnclamped. Since q and
 * -q are the same rotation, the interpolators flip one input when the dot product is negative, and
 * Angle takes its absolute value.
 */
#include "engine/math/Quaternion.h"

#include <cmath>

namespace engine {

namespace {

// |dot| above which two rotations are taken as the same.
constexpr float kSameRotationDot = 1.0f - 1e-6f;
// |dot| above which Slerp falls back to normalised Lerp (the arc is too short for sin).
constexpr float kSlerpLinearDot = 0.9995f;
// cos(x) below which the Euler read-back is in gimbal lock.
constexpr double kGimbalCos = 1e-6;

constexpr Quaternion Scaled(Quaternion q, float s) {
  return {q.x * s, q.y * s, q.z * s, q.w * s};
}
constexpr Quaternion Added(Quaternion a, Quaternion b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}

// Angle in degrees wrapped into [0, 360).
float WrapDegrees(double radians) {
  // fmod keeps the sign of its input, so -450 degrees becomes -90 here and 270 after the next
  // line.
  double d = std::fmod(radians * (180.0 / 3.14159265358979323846), 360.0);
  if (d < 0.0) d += 360.0;
  const float f = static_cast<float>(d);
  return f >= 360.0f ? 0.0f : f;  // -tiny + 360 rounds to 360
}

// Rotation whose matrix has columns right, up, forward (an orthonormal, left-handed basis).
Quaternion FromBasis(Vector3 r, Vector3 u, Vector3 f) {
  const float m00 = r.x, m01 = u.x, m02 = f.x;
  const float m10 = r.y, m11 = u.y, m12 = f.y;
  const float m20 = r.z, m21 = u.z, m22 = f.z;
  // The trace is 4w² - 1, so a positive one means w is large enough to divide by. Otherwise the
  // largest diagonal entry picks the largest of x, y and z, which keeps s well away from 0. A half
  // turn about y has diagonal (-1, 1, -1): s is 4 and q is (0, 1, 0, 0).
  const float trace = m00 + m11 + m22;
  Quaternion q;
  if (trace > 0.0f) {
    const float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.Normalized();
}

}  // namespace

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  const float hx = xDeg * Mathf::Deg2Rad * 0.5f;
  const float hy = yDeg * Mathf::Deg2Rad * 0.5f;
  const float hz = zDeg * Mathf::Deg2Rad * 0.5f;
  const Quaternion qx{std::sin(hx), 0.0f, 0.0f, std::cos(hx)};
  const Quaternion qy{0.0f, std::sin(hy), 0.0f, std::cos(hy)};
  const Quaternion qz{0.0f, 0.0f, std::sin(hz), std::cos(hz)};
  return qy * qx * qz;
}

Vector3 Quaternion::EulerAngles() const {
  // In double: near gimbal lock y and z come from small matrix entries, where float rounding
  // alone would cost hundredths of a degree.
  double x = this->x, y = this->y, z = this->z, w = this->w;
  const double length = std::sqrt(x * x + y * y + z * z + w * w);
  // Written as a negated test because a comparison with NaN is false.
  if (!(length > 1e-12)) return Vector3::Zero();  // zero (or NaN) reads as no rotation
  x /= length;
  y /= length;
  z /= length;
  w /= length;
  // The needed entries of the rotation matrix Ry * Rx * Rz.
  const double m00 = 1.0 - 2.0 * (y * y + z * z);
  const double m02 = 2.0 * (x * z + w * y);
  const double m10 = 2.0 * (x * y + w * z);
  const double m11 = 1.0 - 2.0 * (x * x + z * z);
  const double m12 = 2.0 * (y * z - w * x);
  const double m20 = 2.0 * (x * z - w * y);
  const double m22 = 1.0 - 2.0 * (x * x + y * y);

  // Row 1 of the matrix is (cosX sinZ, cosX cosZ, -sinX). The root is non-negative, so x lands in
  // -90 to 90 and y and z absorb the rest: Euler(100, 0, 0) reads back as about (80, 180, 180).
  const double cosX = std::sqrt(m10 * m10 + m11 * m11);
  const double ax = std::atan2(-m12, cosX);
  double ay, az;
  if (cosX > kGimbalCos) {
    ay = std::atan2(m02, m22);
    az = std::atan2(m10, m11);
  } else {
    // With cosX near 0 the entries used above vanish and only a combination of y and z is left, so
    // z is set to 0. Euler(90, 50, 20) reads back as about (90, 30, 0).
    ay = std::atan2(-m20, m00);
    az = 0.0;
  }
  return {WrapDegrees(ax), WrapDegrees(ay), WrapDegrees(az)};
}

Quaternion Quaternion::AngleAxis(float angleDeg, Vector3 axis) {
  const Vector3 n = axis.Normalized();
  if (n.SqrMagnitude() == 0.0f) return Identity();
  const float half = angleDeg * Mathf::Deg2Rad * 0.5f;
  const float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

void Quaternion::ToAngleAxis(float& angleDeg, Vector3& axis) const {
  const Quaternion q = Normalized();
  const float s = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
  // s is the sine of half the angle. Near 0 the axis is lost in rounding, also for a full turn,
  // where w is -1.
  if (s < 1e-6f) {
    angleDeg = 0.0f;
    axis = Vector3::Right();
    return;
  }
  // A negative w gives more than 180 degrees, so q and -q read differently: 90 about +y, negated,
  // becomes 270 about -y.
  angleDeg = 2.0f * std::atan2(s, q.w) * Mathf::Rad2Deg;
  axis = Vector3{q.x, q.y, q.z} / s;
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  const Vector3 f = forward.Normalized();
  if (f.SqrMagnitude() == 0.0f) return Identity();
  Vector3 r = Vector3::Cross(up.Normalized(), f);
  const float rm = r.Magnitude();
  // rm is the sine of the angle between up and forward; near 0, right has no reliable direction.
  if (rm < 1e-5f) return FromToRotation(Vector3::Forward(), f);
  r /= rm;
  // f and r are unit and perpendicular, so their cross product is already unit length.
  return FromBasis(r, Vector3::Cross(f, r), f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  const Vector3 a = from.Normalized();
  const Vector3 b = to.Normalized();
  if (a.SqrMagnitude() == 0.0f || b.SqrMagnitude() == 0.0f) return Identity();
  const float d = Vector3::Dot(a, b);
  if (d >= kSameRotationDot) return Identity();
  // For opposite directions the cross product vanishes, so an axis perpendicular to a is made by
  // projection. Up projects to nothing when a lies along it, hence the second try with Right.
  if (d <= -kSameRotationDot) {
    Vector3 axis = Vector3::ProjectOnPlane(Vector3::Up(), a);
    if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::ProjectOnPlane(Vector3::Right(), a);
    axis.Normalize();
    return {axis.x, axis.y, axis.z, 0.0f};
  }
  const Vector3 c = Vector3::Cross(a, b);
  // Normalising (cross, 1 + cos) halves the angle without trigonometry: +z to +x gives (0, 1, 0,
  // 1), which becomes 90 degrees about +y.
  return Quaternion{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

Quaternion Quaternion::Inverse(Quaternion q) {
  // Dividing by the squared length makes this a true inverse for non-unit q too; a zero q comes
  // back unchanged.
  const float n = Dot(q, q);
  if (n == 0.0f) return q;
  return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  const float d = Mathf::Min(Mathf::Abs(Dot(a, b)), 1.0f);
  // The dot product is the cosine of half the angle, so unit rotations less than about 0.16
  // degrees apart read as 0.
  if (d > kSameRotationDot) return 0.0f;
  return 2.0f * std::acos(d) * Mathf::Rad2Deg;
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
  float d = Dot(a, b);
  if (d < 0.0f) {
    b = Scaled(b, -1.0f);
    d = -d;
  }
  // This is a + (b - a) * t, normalised. It also keeps the sine divided by below from getting
  // close to 0.
  if (d > kSlerpLinearDot) return Added(a, Scaled(Added(b, Scaled(a, -1.0f)), t)).Normalized();
  const float theta = std::acos(d);
  const float s = std::sin(theta);
  // With theta at 60 degrees and t at 0.5, both weights are sin 30 / sin 60, about 0.577.
  const float wa = std::sin((1.0f - t) * theta) / s;
  const float wb = std::sin(t * theta) / s;
  return Added(Scaled(a, wa), Scaled(b, wb)).Normalized();
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
  return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t) {
  if (Dot(a, b) < 0.0f) b = Scaled(b, -1.0f);
  return Added(Scaled(a, 1.0f - t), Scaled(b, t)).Normalized();
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
  const float angle = Angle(from, to);
  // Avoids dividing by 0 and lands exactly on to. Otherwise t is the share of the arc allowed: 30
  // of 90 degrees gives 1/3.
  if (angle == 0.0f) return to;
  return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegrees / angle));
}

Quaternion Quaternion::Normalized() const {
  const float m = std::sqrt(Dot(*this, *this));
  if (m < 1e-12f) return Identity();
  return {x / m, y / m, z / m, w / m};
}

}  // namespace engine
