/*
 * Compares vectors and quaternions component by component and returns a gtest result, so
 * EXPECT_TRUE prints both values on a mismatch.
 */
#pragma once
// Tolerant comparisons shared by the maths tests.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Quaternion.h"

namespace engine::testing {

inline constexpr float kTol = 1e-5f;

// The tolerance applies per component, not to the distance. A NaN fails every <= test, so it never
// counts as near, and neither do two equal infinities, whose difference is NaN.
inline ::testing::AssertionResult Near(Vector3 actual, Vector3 expected, float tol = kTol) {
  if (std::fabs(actual.x - expected.x) <= tol && std::fabs(actual.y - expected.y) <= tol &&
      std::fabs(actual.z - expected.z) <= tol) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs expected ("
         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// Same rotation: q and -q match.
inline ::testing::AssertionResult Near(Quaternion actual, Quaternion expected, float tol = kTol) {
  // A negative dot product means the two lie in opposite halves, so the expected value is negated
  // first: (0, 0, 0, 1) matches (0, 0, 0, -1).
  const float s = Quaternion::Dot(actual, expected) < 0.0f ? -1.0f : 1.0f;
  if (std::fabs(actual.x - s * expected.x) <= tol && std::fabs(actual.y - s * expected.y) <= tol &&
      std::fabs(actual.z - s * expected.z) <= tol && std::fabs(actual.w - s * expected.w) <= tol) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "(" << actual.x << ", " << actual.y << ", " << actual.z << ", " << actual.w
         << ") vs expected (" << expected.x << ", " << expected.y << ", " << expected.z << ", "
         << expected.w << ")";
}

}  // namespace engine::testing
