/*
 * Checks a plane stored as a unit normal and a signed distance, where a point's distance is
 * Dot(normal, point) + distance. Planes are built from a normal and a point or from three points,
 * then queried for sides, closest points and ray hits.
 */
#include "engine/math/Plane.h"

#include <gtest/gtest.h>

#include "MathTestUtil.h"

namespace engine {
namespace {

using testing::Near;

TEST(PlaneTest, SignedDistanceSideAndClosestPoint) {
  const Plane floor({0, 5, 0}, Vector3{0, 2, 0});  // y = 2, normal up
  EXPECT_TRUE(Near(floor.normal, {0, 1, 0}));
  // The stored distance is -Dot(normal, point) = -(1 * 2), so it is negative for a plane lying
  // along its normal from the origin.
  EXPECT_FLOAT_EQ(floor.distance, -2.0f);
  EXPECT_FLOAT_EQ(floor.GetDistanceToPoint({5, 5, 5}), 3.0f);
  EXPECT_FLOAT_EQ(floor.GetDistanceToPoint({0, 0, 0}), -2.0f);
  EXPECT_TRUE(floor.GetSide({0, 3, 0}));
  EXPECT_FALSE(floor.GetSide({0, 1, 0}));
  EXPECT_TRUE(Near(floor.ClosestPointOnPlane({5, 5, 5}), {5, 2, 5}));
  EXPECT_FLOAT_EQ(floor.Flipped().GetDistanceToPoint({5, 5, 5}), -3.0f);
}

TEST(PlaneTest, ThreePointsUseCrossOfTheEdges) {
  // Cross(forward, right) == up.
  const Plane p({0, 1, 0}, {0, 1, 1}, {1, 1, 0});
  EXPECT_TRUE(Near(p.normal, {0, 1, 0}));
  EXPECT_FLOAT_EQ(p.distance, -1.0f);
  // Swapping the last two points reverses the cross product, so winding order decides which side
  // is the front.
  const Plane flipped({0, 1, 0}, {1, 1, 0}, {0, 1, 1});
  EXPECT_TRUE(Near(flipped.normal, {0, -1, 0}));
}

TEST(PlaneTest, RaycastGivesDistanceAlongTheDirection) {
  const Plane floor({0, 1, 0}, Vector3{0, 2, 0});
  struct Case {
    Vector3 origin, direction;
    bool hit;
    float enter;
  };
  const Case cases[] = {
      {{0, 10, 0}, {0, -1, 0}, true, 8.0f},
      {{0, 10, 0}, {0, -2, 0}, true, 4.0f},   // in units of the direction's length
      {{0, 10, 0}, {0, 1, 0}, false, -8.0f},  // plane behind
      {{0, 10, 0}, {1, 0, 0}, false, 0.0f},   // parallel
      {{3, 0, 0}, {0, 1, 1}, true, 2.0f},
  };
  for (const Case& c : cases) {
    // The starting 99 shows that Raycast writes enter on a miss as well: -8 for a plane behind the
    // ray and 0 for a parallel one.
    float enter = 99.0f;
    EXPECT_EQ(floor.Raycast(c.origin, c.direction, enter), c.hit);
    EXPECT_FLOAT_EQ(enter, c.enter);
  }
}

}  // namespace
}  // namespace engine
