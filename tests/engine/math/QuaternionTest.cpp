#include "engine/math/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>

#include "MathTestUtil.h"

namespace engine {
namespace {

using testing::Near;

// sin and cos of 22.5 and 45 degrees.
constexpr float kSin22 = 0.38268343f;
constexpr float kCos22 = 0.92387953f;
constexpr float kHalfRoot2 = 0.70710678f;

TEST(QuaternionTest, AngleAxisTurnsClockwiseInLeftHandedSpace) {
  struct Case {
    float angle;
    Vector3 axis, v, expected;
  };
  const Case cases[] = {
      {-90, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}},   // forward turns left
      {90, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},     // forward turns right
      {90, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},    // right turns back
      {90, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},     // up turns forward
      {90, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},    // forward turns down
      {90, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},     // right turns up
      {180, {0, 3, 0}, {1, 2, 3}, {-1, 2, -3}},  // axis need not be unit
      {45, {0, 1, 0}, {0, 0, 2}, {2 * kHalfRoot2, 0, 2 * kHalfRoot2}},
      {30, {0, 0, 0}, {1, 2, 3}, {1, 2, 3}},  // zero axis: identity
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Near(Quaternion::AngleAxis(c.angle, c.axis) * c.v, c.expected))
        << c.angle << " about (" << c.axis.x << ", " << c.axis.y << ", " << c.axis.z << ")";
  }
  EXPECT_TRUE(Near(Quaternion::AngleAxis(45, {0, 1, 0}), {0, kSin22, 0, kCos22}));
}

TEST(QuaternionTest, EulerAppliesZThenXThenY) {
  struct Case {
    Vector3 euler, v, expected;
  };
  const Case cases[] = {
      {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
      {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
      {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},
      // z then x: right -> up -> forward (x then z would give up).
      {{90, 0, 90}, {1, 0, 0}, {0, 0, 1}},
      // z then y: right -> up -> up (y then z would give back).
      {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}},
      // x then y: up -> forward -> right; forward -> down -> down; right -> right -> back.
      {{90, 90, 0}, {0, 1, 0}, {1, 0, 0}},
      {{90, 90, 0}, {0, 0, 1}, {0, -1, 0}},
      {{90, 90, 0}, {1, 0, 0}, {0, 0, -1}},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Near(Quaternion::Euler(c.euler) * c.v, c.expected))
        << "Euler(" << c.euler.x << ", " << c.euler.y << ", " << c.euler.z << ")";
  }
  EXPECT_TRUE(Near(Quaternion::Euler(10, 20, 30), Quaternion::AngleAxis(20, {0, 1, 0}) *
                                                      Quaternion::AngleAxis(10, {1, 0, 0}) *
                                                      Quaternion::AngleAxis(30, {0, 0, 1})));
}

TEST(QuaternionTest, EulerAnglesReadBackInZeroTo360) {
  struct Case {
    Vector3 in, out;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},
      {{10, 20, 30}, {10, 20, 30}},
      {{-30, -45, -60}, {330, 315, 300}},
      {{-10, 370, 720}, {350, 10, 0}},
      {{90, 90, 0}, {90, 90, 0}},     // gimbal lock: z reads 0
      {{-90, 30, 0}, {270, 30, 0}},   // gimbal lock the other way
      {{100, 0, 0}, {80, 180, 180}},  // pitching past vertical flips y and z
      {{0, 180, 0}, {0, 180, 0}},
  };
  for (const Case& c : cases) {
    const Vector3 e = Quaternion::Euler(c.in).EulerAngles();
    EXPECT_TRUE(Near(e, c.out, 2e-3f))
        << "Euler(" << c.in.x << ", " << c.in.y << ", " << c.in.z << ")";
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(e[i], 0.0f);
      EXPECT_LT(e[i], 360.0f);
    }
  }
}

TEST(QuaternionTest, LookRotationTurnsForwardAndKeepsUp) {
  struct Case {
    Vector3 forward, up;
    Quaternion expected;
  };
  const Case cases[] = {
      {{0, 0, 1}, {0, 1, 0}, {0, 0, 0, 1}},
      {{0, 0, 5}, {0, 1, 0}, {0, 0, 0, 1}},
      {{1, 0, 0}, {0, 1, 0}, {0, kHalfRoot2, 0, kHalfRoot2}},    // 90 about up
      {{-1, 0, 0}, {0, 1, 0}, {0, -kHalfRoot2, 0, kHalfRoot2}},  // -90 about up
      {{0, 0, -1}, {0, 1, 0}, {0, 1, 0, 0}},                     // half turn about up
      {{1, 0, 1}, {0, 1, 0}, {0, kSin22, 0, kCos22}},            // 45 about up
      {{0, 0, 1}, {1, 0, 0}, {0, 0, -kHalfRoot2, kHalfRoot2}},   // roll: local up to right
      {{0, 0, 1}, {0, 2, 0}, {0, 0, 0, 1}},                      // up need not be unit
      // Straight up or down with up = up: the shortest turn from forward (a pitch).
      {{0, 1, 0}, {0, 1, 0}, {-kHalfRoot2, 0, 0, kHalfRoot2}},
      {{0, -3, 0}, {0, 1, 0}, {kHalfRoot2, 0, 0, kHalfRoot2}},
      {{0, 0, 0}, {0, 1, 0}, {0, 0, 0, 1}},  // zero forward: identity
      {{0, 0, 1}, {0, 0, 0}, {0, 0, 0, 1}},  // zero up: shortest turn
  };
  for (const Case& c : cases) {
    const Quaternion q = Quaternion::LookRotation(c.forward, c.up);
    EXPECT_FALSE(std::isnan(q.x) || std::isnan(q.y) || std::isnan(q.z) || std::isnan(q.w));
    EXPECT_TRUE(Near(q, c.expected))
        << "forward (" << c.forward.x << ", " << c.forward.y << ", " << c.forward.z << ")";
  }
  // A tilted up is kept as close as it can be: local up lies in the plane of up and forward.
  const Quaternion q = Quaternion::LookRotation({1, 0, 0}, {1, 1, 0});
  EXPECT_TRUE(Near(q * Vector3::Forward(), {1, 0, 0}));
  EXPECT_TRUE(Near(q * Vector3::Up(), {0, 1, 0}));
}

TEST(QuaternionTest, ProductComposesRightToLeft) {
  const Quaternion yaw = Quaternion::AngleAxis(90, {0, 1, 0});
  const Quaternion pitch = Quaternion::AngleAxis(90, {1, 0, 0});
  // pitch first: up -> forward, then yaw: forward -> right.
  EXPECT_TRUE(Near((yaw * pitch) * Vector3::Up(), {1, 0, 0}));
  EXPECT_TRUE(Near(yaw * (pitch * Vector3::Up()), {1, 0, 0}));
  // the other way: yaw leaves up, pitch turns it forward.
  EXPECT_TRUE(Near((pitch * yaw) * Vector3::Up(), {0, 0, 1}));
  Quaternion q = yaw;
  q *= yaw;
  EXPECT_TRUE(Near(q, {0, 1, 0, 0}));
}

TEST(QuaternionTest, InverseUndoesTheRotation) {
  const Quaternion q = Quaternion::Euler(30, 45, 60);
  EXPECT_TRUE(q * Quaternion::Inverse(q) == Quaternion::Identity());
  EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * Vector3{1, 2, 3}), {1, 2, 3}, 1e-4f));
  // A point into the local space of an object at (1, 0, 0) turned 90 about up, and back.
  const Quaternion rotation = Quaternion::AngleAxis(90, {0, 1, 0});
  const Vector3 position{1, 0, 0};
  const Vector3 world{1, 0, 5};
  const Vector3 local = Quaternion::Inverse(rotation) * (world - position);
  EXPECT_TRUE(Near(local, {-5, 0, 0}));
  EXPECT_TRUE(Near(rotation * local + position, world));
  // A non-unit quaternion inverts too.
  const Quaternion doubled{0, 0, 0, 2};
  EXPECT_TRUE(Near(doubled * Quaternion::Inverse(doubled), {0, 0, 0, 1}));
}

TEST(QuaternionTest, SlerpTakesTheShortArc) {
  const Quaternion id = Quaternion::Identity();
  const Quaternion yaw90 = Quaternion::AngleAxis(90, {0, 1, 0});
  const Quaternion yaw45{0, kSin22, 0, kCos22};
  EXPECT_TRUE(Near(Quaternion::Slerp(id, yaw90, 0.5f), yaw45));
  EXPECT_TRUE(Near(Quaternion::Lerp(id, yaw90, 0.5f), yaw45));
  EXPECT_TRUE(Near(Quaternion::Slerp(id, yaw90, 0.0f), id));
  EXPECT_TRUE(Near(Quaternion::Slerp(id, yaw90, 3.0f), yaw90));
  EXPECT_TRUE(Near(Quaternion::SlerpUnclamped(id, yaw90, 2.0f), {0, 1, 0, 0}));
  // The same rotation with the opposite sign still gives the short way.
  const Quaternion negated{-yaw90.x, -yaw90.y, -yaw90.z, -yaw90.w};
  EXPECT_TRUE(Near(Quaternion::Slerp(id, negated, 0.5f), yaw45));
  // 270 about up is -90 the short way: the midpoint is -45.
  EXPECT_TRUE(Near(Quaternion::Slerp(id, Quaternion::AngleAxis(270, {0, 1, 0}), 0.5f),
                   {0, -kSin22, 0, kCos22}));
  // Slerp of a third: 30 degrees.
  EXPECT_TRUE(
      Near(Quaternion::Slerp(id, yaw90, 1.0f / 3.0f) * Vector3::Forward(), {0.5f, 0, 0.8660254f}));
}

TEST(QuaternionTest, AnglesFromToAndRotateTowards) {
  const Quaternion id = Quaternion::Identity();
  const Quaternion yaw90 = Quaternion::AngleAxis(90, {0, 1, 0});
  EXPECT_NEAR(Quaternion::Angle(id, yaw90), 90.0f, 1e-3f);
  EXPECT_NEAR(Quaternion::Angle(yaw90, {-yaw90.x, -yaw90.y, -yaw90.z, -yaw90.w}), 0.0f, 1e-3f);
  EXPECT_NEAR(Quaternion::Angle(id, Quaternion::AngleAxis(270, {0, 1, 0})), 90.0f, 1e-3f);

  EXPECT_TRUE(Near(Quaternion::FromToRotation({0, 0, 1}, {3, 0, 0}), yaw90));
  EXPECT_TRUE(Near(Quaternion::FromToRotation({0, 0, 1}, {0, 0, -1}), {0, 1, 0, 0}));
  EXPECT_TRUE(Near(Quaternion::FromToRotation({0, 1, 0}, {0, -1, 0}) * Vector3::Up(), {0, -1, 0}));
  EXPECT_TRUE(Near(Quaternion::FromToRotation({1, 1, 0}, {1, 1, 0}), id));

  EXPECT_TRUE(Near(Quaternion::RotateTowards(id, yaw90, 30.0f) * Vector3::Forward(),
                   {0.5f, 0, 0.8660254f}));
  EXPECT_TRUE(Near(Quaternion::RotateTowards(id, yaw90, 200.0f), yaw90));
}

TEST(QuaternionTest, ToAngleAxisAndEquality) {
  float angle = 0;
  Vector3 axis;
  Quaternion::AngleAxis(60, {0, 2, 0}).ToAngleAxis(angle, axis);
  EXPECT_NEAR(angle, 60.0f, 1e-3f);
  EXPECT_TRUE(Near(axis, {0, 1, 0}));
  Quaternion::Identity().ToAngleAxis(angle, axis);
  EXPECT_EQ(angle, 0.0f);

  const Quaternion q = Quaternion::Euler(10, 20, 30);
  EXPECT_TRUE(q == Quaternion(-q.x, -q.y, -q.z, -q.w));
  EXPECT_TRUE(Quaternion::Identity() != Quaternion::AngleAxis(1, {0, 1, 0}));
  EXPECT_TRUE(Near(Quaternion(0, 0, 0, 0).Normalized(), Quaternion::Identity()));
  EXPECT_TRUE(Near(Quaternion(0, 0, 0, 3).Normalized(), Quaternion::Identity()));
}

// Reading the angles back and building from them gives the same rotation, also near gimbal lock.
TEST(QuaternionTest, EulerReadBackRebuildsTheRotation) {
  const float pitches[] = {-90.0f, -89.99f, -89.9f, -45.0f, 0.0f,  30.0f,
                           89.9f,  89.99f,  90.0f,  135.0f, 200.0f};
  for (float x : pitches) {
    for (float y = -170.0f; y <= 180.0f; y += 70.0f) {
      for (float z = -160.0f; z <= 180.0f; z += 80.0f) {
        const Quaternion q = Quaternion::Euler(x, y, z);
        const Quaternion back = Quaternion::Euler(q.EulerAngles());
        EXPECT_TRUE(Near(back, q, 2e-4f)) << x << ", " << y << ", " << z;
      }
    }
  }
}

}  // namespace
}  // namespace engine
