/*
 * Exercises axis-aligned boxes through their corners, centre, size and extents. Setters are
 * applied one after another to the same box, so each expectation depends on the calls before it.
 * The empty box, with its minimum at plus infinity and its maximum at minus infinity, is followed
 * through growth and overlap tests.
 */
#include "engine/math/Bounds.h"

#include <gtest/gtest.h>

#include <cmath>

#include "MathTestUtil.h"

namespace engine {
namespace {

using testing::Near;

// Checks the sign bit of every component as well, since isinf alone accepts both infinities. Near
// cannot serve here because infinity minus infinity is NaN.
bool AllInf(Vector3 v, float sign) {
  return std::isinf(v.x) && std::isinf(v.y) && std::isinf(v.z) && std::signbit(v.x) == (sign < 0) &&
         std::signbit(v.y) == (sign < 0) && std::signbit(v.z) == (sign < 0);
}

TEST(BoundsTest, CentreAndSizeGiveCorners) {
  Bounds b({1, 2, 3}, {2, 4, 6});
  EXPECT_TRUE(Near(b.Min(), {0, 0, 0}));
  EXPECT_TRUE(Near(b.Max(), {2, 4, 6}));
  EXPECT_TRUE(Near(b.Extents(), {1, 2, 3}));
  EXPECT_TRUE(Near(b.Size(), {2, 4, 6}));
  b.SetCenter({0, 0, 0});
  EXPECT_TRUE(Near(b.Min(), {-1, -2, -3}));
  b.SetExtents({1, 1, 1});
  EXPECT_TRUE(Near(b.Max(), {1, 1, 1}));
  // Expand adds its amount to the whole size, half on each side: 2 becomes 4 per axis.
  b.Expand(2.0f);
  EXPECT_TRUE(Near(b.Size(), {4, 4, 4}));
  b.SetMinMax({0, 0, 0}, {1, 2, 3});
  EXPECT_TRUE(Near(b.Center(), {0.5f, 1, 1.5f}));
}

TEST(BoundsTest, EmptyStaysAtInfinityUntilGrownByAPoint) {
  Bounds b = Bounds::Empty();
  b.Expand(1.0f);
  b.Encapsulate(Bounds::Empty());
  EXPECT_TRUE(AllInf(b.Min(), 1.0f));
  EXPECT_TRUE(AllInf(b.Max(), -1.0f));
  EXPECT_FALSE(b.Contains({0, 0, 0}));

  // The first point becomes both corners, because any finite number is below plus infinity and
  // above minus infinity.
  b.Encapsulate(Vector3{1, 2, 3});
  EXPECT_EQ(b.Min().x, 1.0f);
  EXPECT_EQ(b.Min().y, 2.0f);
  EXPECT_EQ(b.Min().z, 3.0f);
  EXPECT_EQ(b.Max().z, 3.0f);
  EXPECT_TRUE(Near(b.Center(), {1, 2, 3}));
  EXPECT_TRUE(Near(b.Size(), {0, 0, 0}));

  b.Encapsulate(Vector3{-1, 0, 5});
  EXPECT_TRUE(Near(b.Min(), {-1, 0, 3}));
  EXPECT_TRUE(Near(b.Max(), {1, 2, 5}));

  // The same from corners set by hand.
  Bounds c = Bounds::FromMinMax({Mathf::Infinity, Mathf::Infinity, Mathf::Infinity},
                                {-Mathf::Infinity, -Mathf::Infinity, -Mathf::Infinity});
  c.Encapsulate(Bounds({4, 4, 4}, {2, 2, 2}));
  EXPECT_TRUE(Near(c.Min(), {3, 3, 3}));
  EXPECT_TRUE(Near(c.Max(), {5, 5, 5}));
}

TEST(BoundsTest, ContainsAndIntersectsIncludeTheFaces) {
  const Bounds unit({0, 0, 0}, {2, 2, 2});
  EXPECT_TRUE(unit.Contains({1, 1, 1}));
  EXPECT_TRUE(unit.Contains({0, -1, 0.5f}));
  EXPECT_FALSE(unit.Contains({1.01f, 0, 0}));
  struct Case {
    Bounds other;
    bool intersects;
  };
  const Case cases[] = {
      {Bounds({0.5f, 0.5f, 0.5f}, {1, 1, 1}), true},  // inside
      {Bounds({2, 0, 0}, {2, 2, 2}), true},           // touching face
      {Bounds({3, 0, 0}, {1, 1, 1}), false},
      {Bounds({0, 0, -5}, {1, 1, 1}), false},
      {Bounds::Empty(), false},
  };
  for (const Case& c : cases) {
    // Overlap is checked from both sides, so the answer may not depend on which box is asked, the
    // empty one included.
    EXPECT_EQ(unit.Intersects(c.other), c.intersects) << c.other.Center().x;
    EXPECT_EQ(c.other.Intersects(unit), c.intersects) << c.other.Center().x;
  }
  // Each axis is clamped on its own: 5 to 1, 0.5 unchanged, -3 to -1. The squared distance below
  // is (3 - 1)^2 = 4.
  EXPECT_TRUE(Near(unit.ClosestPoint({5, 0.5f, -3}), {1, 0.5f, -1}));
  EXPECT_FLOAT_EQ(unit.SqrDistance({3, 0, 0}), 4.0f);
}

}  // namespace
}  // namespace engine
