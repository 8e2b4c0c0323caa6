/*
 * Converts a matrix's rotation part to a quaternion, compares two quaternions and measures a
 * signed angle between vectors. The functions are independent of each other and keep no state.
 */
#include "game/foundation/extensions/RotationExtensions.h"

#include <algorithm>
#include <cmath>

using engine::Quaternion;
using engine::Vector3;

Quaternion Matrix44_GetRotation::GetRotation(const engine::Matrix4x4& m) {
  const float trace = m(0, 0) + m(1, 1) + m(2, 2);
  if (trace > 0) {
    // For a pure rotation the trace is 4w² - 1, which makes s equal to 4w; the identity has trace
    // 3, so s = 4 and w = 1. The other branches do the same with x, y or z, choosing a large
    // component so that the division by s stays well away from zero.
    const float s = 2.0f * std::sqrt(trace + 1.0f);
    return {(m(2, 1) - m(1, 2)) / s, (m(0, 2) - m(2, 0)) / s, (m(1, 0) - m(0, 1)) / s, s / 4.0f};
  }
  if (m(0, 0) > m(1, 1) && m(0, 0) > m(2, 2)) {
    // A half turn about x has the diagonal 1, -1, -1 and trace -1, so it lands here with s = 4 and
    // x = 1.
    const float s = 2.0f * std::sqrt(1.0f + m(0, 0) - m(1, 1) - m(2, 2));
    return {s / 4.0f, (m(0, 1) + m(1, 0)) / s, (m(0, 2) + m(2, 0)) / s, (m(2, 1) - m(1, 2)) / s};
  }
  if (m(1, 1) > m(2, 2)) {
    const float s = 2.0f * std::sqrt(1.0f + m(1, 1) - m(0, 0) - m(2, 2));
    return {(m(0, 1) + m(1, 0)) / s, s / 4.0f, (m(1, 2) + m(2, 1)) / s, (m(0, 2) - m(2, 0)) / s};
  }
  const float s = 2.0f * std::sqrt(1.0f + m(2, 2) - m(0, 0) - m(1, 1));
  return {(m(0, 2) + m(2, 0)) / s, (m(1, 2) + m(2, 1)) / s, s / 4.0f, (m(1, 0) - m(0, 1)) / s};
}

float Matrix44_GetRotation::MaxDiff(Quaternion a, Quaternion b) {
  const Quaternion d = Quaternion::Inverse(a) * b;
  return std::max({std::fabs(d.x), std::fabs(d.y), std::fabs(d.z), std::fabs(d.w - 1.0f)});
}

float Vector3Utilities::SignedAngle(Vector3 a, Vector3 b, Vector3 normal) {
  const float d = std::sqrt(a.SqrMagnitude() * b.SqrMagnitude());
  if (d < 1e-15f) return 0.0f;
  // Rounding can push the quotient slightly past 1 for parallel vectors, and acos would then
  // return NaN, hence the clamp.
  const float angle = std::acos(std::clamp(Vector3::Dot(a, b) / d, -1.0f, 1.0f)) * 57.29578f;
  return Vector3::Dot(normal, Vector3::Cross(a, b)) >= 0 ? angle : -angle;
}
