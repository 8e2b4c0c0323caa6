/*
 * Checks the two-, three- and four-component vectors against small worked examples, from equality
 * and arithmetic to angles, projection, interpolation and conversions. Most comparisons go through
 * a tolerance helper, but the equality test uses the operators directly because their built-in
 * threshold is what it measures. Degenerate input such as zero vectors, NaN and infinity has
 * defined results here, which callers can depend on.
 */
#include "engine/math/Vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "MathTestUtil.h"

namespace engine {
namespace {

using testing::Near;

TEST(VectorTest, EqualityUsesSquaredDistanceBelow1em10) {
  // A gap of about 1e-6 squares to 1e-12, below the limit, while the 1e-4 gap further down squares
  // to 1e-8, above it.
  EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1, 2, 3.000001f));
  EXPECT_FALSE(Vector3(1, 2, 3) != Vector3(1, 2, 3.000001f));
  EXPECT_FALSE(Vector3(1, 2, 3) == Vector3(1, 2, 3.0001f));
  EXPECT_TRUE(Vector3(1, 2, 3) != Vector3(1, 2, 3.0001f));
  EXPECT_FALSE(Vector2(0, 0) == Vector2(0, 0.0001f));
  EXPECT_TRUE(Vector4(1, 1, 1, 1) == Vector4(1, 1, 1, 1.000001f));
}

TEST(VectorTest, ConstantsPointTheLeftHandedWay) {
  // The order of operands matters: up cross forward gives right, and swapping them gives left.
  EXPECT_TRUE(Near(Vector3::Cross(Vector3::Up(), Vector3::Forward()), Vector3::Right()));
  EXPECT_TRUE(Near(Vector3::Cross(Vector3::Forward(), Vector3::Up()), Vector3::Left()));
  EXPECT_TRUE(Near(Vector3::Cross(Vector3::Right(), Vector3::Up()), {0, 0, 1}));
  EXPECT_TRUE(Near(Vector3::Back() + Vector3::Down() + Vector3::Left(), {-1, -1, -1}));
  EXPECT_TRUE(Near(-Vector3::One(), {-1, -1, -1}));
}

TEST(VectorTest, ArithmeticAndIndexing) {
  Vector3 v{1, 2, 3};
  // The steps run (2, 3, 4), (4, 6, 8), (4, 4, 8) and finally (2, 2, 4).
  v += {1, 1, 1};
  v *= 2.0f;
  v -= {0, 2, 0};
  v /= 2.0f;
  EXPECT_TRUE(Near(v, {2, 2, 4}));
  EXPECT_TRUE(Near(Vector3::Scale({1, 2, 3}, {4, 5, 6}), {4, 10, 18}));
  EXPECT_TRUE(Near(3.0f * Vector3(1, 2, 3) - Vector3(1, 1, 1) / 2.0f, {2.5f, 5.5f, 8.5f}));
  v[1] = 7.0f;
  EXPECT_EQ(v[0], 2.0f);
  EXPECT_EQ(v.y, 7.0f);
  EXPECT_EQ(v[2], 4.0f);
  Vector4 q{1, 2, 3, 4};
  EXPECT_EQ(q[3], 4.0f);
}

TEST(VectorTest, MagnitudeAndNormalizeKeepTinyVectorsZero) {
  EXPECT_FLOAT_EQ(Vector3(3, 4, 0).Magnitude(), 5.0f);
  EXPECT_FLOAT_EQ(Vector3(1, 2, 2).SqrMagnitude(), 9.0f);
  EXPECT_TRUE(Near(Vector3(3, 0, 4).Normalized(), {0.6f, 0, 0.8f}));
  // A length of 1e-6 counts as zero, so the result is the zero vector and not (1, 0, 0).
  EXPECT_TRUE(Near(Vector3(1e-6f, 0, 0).Normalized(), {0, 0, 0}));
  Vector3 v{0, -2, 0};
  v.Normalize();
  EXPECT_TRUE(Near(v, {0, -1, 0}));
  EXPECT_TRUE(Vector2(0, 5).Normalized() == Vector2(0, 1));
  EXPECT_FLOAT_EQ(Vector3::Distance({1, 1, 1}, {1, 4, 5}), 5.0f);
}

TEST(VectorTest, AnglesInDegrees) {
  struct Case {
    Vector3 from, to;
    float angle;
  };
  const Case cases[] = {
      {{1, 0, 0}, {0, 1, 0}, 90.0f}, {{1, 0, 0}, {-2, 0, 0}, 180.0f}, {{1, 0, 0}, {3, 3, 0}, 45.0f},
      {{0, 0, 1}, {0, 0, 5}, 0.0f},  {{0, 0, 0}, {1, 0, 0}, 0.0f},  // a zero vector has no angle
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Vector3::Angle(c.from, c.to), c.angle, 1e-3f) << c.to.x << " " << c.to.y;
  }
  // Turning from forward to right is positive about up; right to forward is negative.
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::Forward(), Vector3::Right(), Vector3::Up()), 90.0f,
              1e-3f);
  // The axis gives the angle its sign; without it both turns would read as 90.
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::Right(), Vector3::Forward(), Vector3::Up()), -90.0f,
              1e-3f);
  // In two dimensions there is no axis argument, and a turn from +x to +y is positive.
  EXPECT_NEAR(Vector2::SignedAngle({1, 0}, {0, 1}), 90.0f, 1e-3f);
  EXPECT_NEAR(Vector2::SignedAngle({1, 0}, {0, -1}), -90.0f, 1e-3f);
}

TEST(VectorTest, ProjectReflectAndClamp) {
  EXPECT_TRUE(Near(Vector3::Project({1, 2, 3}, {0, 2, 0}), {0, 2, 0}));
  // Projecting onto a zero vector would divide by its squared length of 0, so the result must be
  // zero instead of NaN.
  EXPECT_TRUE(Near(Vector3::Project({1, 2, 3}, {0, 0, 0}), {0, 0, 0}));
  // The normal's length must not matter: removing the y part of (1, 2, 3) leaves (1, 0, 3) even
  // with a normal of length 5.
  EXPECT_TRUE(Near(Vector3::ProjectOnPlane({1, 2, 3}, {0, 5, 0}), {1, 0, 3}));
  EXPECT_TRUE(Near(Vector3::Reflect({1, -1, 0}, {0, 1, 0}), {1, 1, 0}));
  // The length 5 is cut to 2.5, which halves each component; the next call is under its limit and
  // changes nothing.
  EXPECT_TRUE(Near(Vector3::ClampMagnitude({3, 4, 0}, 2.5f), {1.5f, 2, 0}));
  EXPECT_TRUE(Near(Vector3::ClampMagnitude({3, 4, 0}, 10.0f), {3, 4, 0}));
  EXPECT_TRUE(Near(Vector3::Min({1, 5, -2}, {3, 0, -1}), {1, 0, -2}));
  EXPECT_TRUE(Near(Vector3::Max({1, 5, -2}, {3, 0, -1}), {3, 5, -1}));
}

TEST(VectorTest, LerpClampsAndMoveTowardsStopsAtTarget) {
  const Vector3 a{0, 0, 0}, b{10, -10, 2};
  EXPECT_TRUE(Near(Vector3::Lerp(a, b, 0.25f), {2.5f, -2.5f, 0.5f}));
  EXPECT_TRUE(Near(Vector3::Lerp(a, b, 2.0f), b));
  EXPECT_TRUE(Near(Vector3::Lerp(a, b, -1.0f), a));
  EXPECT_TRUE(Near(Vector3::LerpUnclamped(a, b, 2.0f), {20, -20, 4}));
  EXPECT_TRUE(Near(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3.0f), {3, 0, 0}));
  EXPECT_TRUE(Near(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 30.0f), {10, 0, 0}));
  // Start and target coincide, so there is no direction to normalize, and the step must still
  // return the target.
  EXPECT_TRUE(Near(Vector3::MoveTowards({0, 0, 0}, {0, 0, 0}, 1.0f), {0, 0, 0}));
}

TEST(VectorTest, ConversionsDropOrZeroComponents) {
  const Vector3 fromTwo = Vector2(1, 2);
  EXPECT_TRUE(Near(fromTwo, {1, 2, 0}));
  const Vector2 fromThree = Vector3(1, 2, 3);
  EXPECT_EQ(fromThree.x, 1.0f);
  EXPECT_EQ(fromThree.y, 2.0f);
  const Vector4 fromVec3 = Vector3(1, 2, 3);
  // A three-component vector widens with w = 0, so a 4x4 matrix treats it as a direction unless
  // the caller sets w to 1.
  EXPECT_EQ(fromVec3.w, 0.0f);
  const Vector3 fromVec4 = Vector4(1, 2, 3, 4);
  EXPECT_TRUE(Near(fromVec4, {1, 2, 3}));
}

TEST(VectorTest, NaNAndInfinityPassThrough) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_TRUE(std::isnan((Vector3(nan, 0, 0) + Vector3(1, 1, 1)).x));
  EXPECT_TRUE(std::isinf(Vector3(inf, 0, 0).Magnitude()));
  EXPECT_TRUE(std::isnan(Vector3::Dot({nan, 0, 0}, {1, 0, 0})));
  // Comparisons with NaN are false, so a vector holding NaN is not even equal to itself.
  EXPECT_FALSE(Vector3(nan, 0, 0) == Vector3(nan, 0, 0));
}

}  // namespace
}  // namespace engine
