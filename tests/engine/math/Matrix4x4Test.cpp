/*
 * Checks a 4x4 transform matrix against hand-worked numbers: building it from position, rotation
 * and scale, then inverting, multiplying, projecting and indexing it. The first two tests share
 * one sample transform, so points mapped forward in the first are mapped back in the second.
 * Results that pass through rotation are compared with a tolerance, while stored or copied cells
 * are compared exactly.
 */
#include "engine/math/Matrix4x4.h"

#include <gtest/gtest.h>

#include "MathTestUtil.h"

namespace engine {
namespace {

using testing::Near;

// Position (1, 2, 3), 90 degrees about up, uniform scale 2.
Matrix4x4 SampleTrs() {
  // The half turn of 90 degrees and the scale of 2 keep expected values whole, while the unequal
  // position components expose swapped axes.
  return Matrix4x4::TRS({1, 2, 3}, Quaternion::AngleAxis(90, {0, 1, 0}), {2, 2, 2});
}

TEST(Matrix4x4Test, TrsScalesThenRotatesThenTranslates) {
  const Matrix4x4 m = SampleTrs();
  struct Case {
    // The two expected results differ by the position (1, 2, 3), because a vector ignores
    // translation and a point does not.
    Vector3 in, point, vector;
  };
  const Case cases[] = {
      // x: scaled to 2, turned to -z.
      {{1, 0, 0}, {1, 2, 1}, {0, 0, -2}},
      // z: scaled to 2, turned to +x.
      {{0, 0, 1}, {3, 2, 3}, {2, 0, 0}},
      {{0, 1, 0}, {1, 4, 3}, {0, 2, 0}},
      {{0, 0, 0}, {1, 2, 3}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Near(m.MultiplyPoint(c.in), c.point));
    EXPECT_TRUE(Near(m.MultiplyPoint3x4(c.in), c.point));
    EXPECT_TRUE(Near(m.MultiplyVector(c.in), c.vector));
  }
  // Column 0 is the image of x, column 3 the position.
  EXPECT_NEAR(m(2, 0), -2.0f, 1e-6f);
  // Row 0, column 2 is the x part of the image of z: scaled to 2, then turned onto +x.
  EXPECT_NEAR(m(0, 2), 2.0f, 1e-6f);
  EXPECT_EQ(m(0, 3), 1.0f);
  EXPECT_EQ(m(1, 3), 2.0f);
  EXPECT_EQ(m(2, 3), 3.0f);
  EXPECT_EQ(m(3, 3), 1.0f);
  EXPECT_TRUE(Near(m.GetPosition(), {1, 2, 3}));
  EXPECT_TRUE(m.GetColumn(3) == Vector4(1, 2, 3, 1));
  EXPECT_TRUE(m.GetRow(0) == Vector4(0, 0, 2, 1));
  // Rotation and translation leave volume alone, so the determinant is the scale product 2 * 2 * 2
  // = 8.
  EXPECT_NEAR(m.Determinant(), 8.0f, 1e-4f);
}

TEST(Matrix4x4Test, InverseUndoesTrs) {
  const Matrix4x4 m = SampleTrs();
  const Matrix4x4 inv = m.Inverse();
  // The point (1, 2, 1) is where the sample sends (1, 0, 0), so the inverse must lead back there.
  EXPECT_TRUE(Near(inv.MultiplyPoint({1, 2, 1}), {1, 0, 0}));
  EXPECT_TRUE(Near(inv.MultiplyPoint({1, 2, 3}), {0, 0, 0}));
  // -(R^-1 * (1, 2, 3)) / 2 with R^-1 a -90 turn about up.
  EXPECT_TRUE(Near(inv.GetPosition(), {1.5f, -1, -0.5f}));
  EXPECT_TRUE((inv * m).IsIdentity());
  EXPECT_TRUE((m * inv).IsIdentity());
  EXPECT_NEAR(inv.Determinant(), 0.125f, 1e-6f);
  // A flattening scale has no inverse.
  EXPECT_TRUE(Matrix4x4::Scale({1, 0, 1}).Inverse() == Matrix4x4::Zero());
}

TEST(Matrix4x4Test, ProductAppliesTheRightOperandFirst) {
  const Matrix4x4 t = Matrix4x4::Translate({1, 0, 0});
  const Matrix4x4 s = Matrix4x4::Scale({2, 2, 2});
  // Scaling first gives (2, 2, 2), then the move gives (3, 2, 2). In the swapped product below,
  // the move gives (2, 1, 1) and scaling then gives (4, 2, 2).
  EXPECT_TRUE(Near((t * s).MultiplyPoint({1, 1, 1}), {3, 2, 2}));
  EXPECT_TRUE(Near((s * t).MultiplyPoint({1, 1, 1}), {4, 2, 2}));
  EXPECT_TRUE(Matrix4x4::Identity() * t == t);
  const Vector4 v = t * Vector4(1, 1, 1, 1);
  EXPECT_TRUE(v == Vector4(2, 1, 1, 1));
  // A direction (w = 0) is not moved.
  EXPECT_TRUE(t * Vector4(1, 1, 1, 0) == Vector4(1, 1, 1, 0));
  EXPECT_TRUE(
      Near(Matrix4x4::Rotate(Quaternion::AngleAxis(-90, {0, 1, 0})).MultiplyVector({0, 0, 1}),
           {-1, 0, 0}));
}

TEST(Matrix4x4Test, MultiplyPointDividesByW) {
  Matrix4x4 m = Matrix4x4::Identity();
  m(3, 2) = 1.0f;  // w = z
  m(3, 3) = 0.0f;
  // Here w is z = 2, so (2, 4, 2) is halved to (1, 2, 1).
  EXPECT_TRUE(Near(m.MultiplyPoint({2, 4, 2}), {1, 2, 1}));
  // The affine form ignores the bottom row.
  EXPECT_TRUE(Near(m.MultiplyPoint3x4({2, 4, 2}), {2, 4, 2}));
}

TEST(Matrix4x4Test, AccessIsRowColumnOverColumnMajorStorage) {
  Matrix4x4 m;
  m(1, 2) = 5.0f;
  // Columns are stored one after another, so row 1, column 2 sits at 1 + 2 * 4 = 9.
  EXPECT_EQ(m[9], 5.0f);
  EXPECT_EQ(m.Transpose()(2, 1), 5.0f);
  EXPECT_EQ(m.Transpose()(1, 2), 0.0f);
  m.SetRow(3, {1, 2, 3, 4});
  // Row 3 and column 0 share cell (3, 0). The later call wins, so the 1 written by SetRow becomes
  // 10.
  m.SetColumn(0, {7, 8, 9, 10});
  EXPECT_TRUE(m.GetRow(3) == Vector4(10, 2, 3, 4));
  EXPECT_TRUE(m.GetColumn(0) == Vector4(7, 8, 9, 10));
  EXPECT_TRUE(m.GetColumn(2) == Vector4(0, 5, 0, 3));
  EXPECT_FALSE(m.IsIdentity());
  EXPECT_TRUE(Matrix4x4::Identity().IsIdentity());
  EXPECT_EQ(Matrix4x4::Identity().Determinant(), 1.0f);
}

}  // namespace
}  // namespace engine
