// The collision sphere: inclusive tests and the bounding sphere of points.

#include <gtest/gtest.h>

#include <cmath>

#include "game/gameplay/traveller/Sphere.h"

namespace {

using engine::Vector3;

constexpr float kEps = 1e-4f;

TEST(SphereTest, TouchingCounts) {
  const Sphere unit({0, 0, 0}, 1);
  EXPECT_TRUE(unit.Contains(Vector3{0, 1, 0}));
  EXPECT_FALSE(unit.Contains(Vector3{0, 1.001f, 0}));
  EXPECT_TRUE(unit.Contains(Sphere({3, 0, 0}, 2)));
  EXPECT_FALSE(unit.Contains(Sphere({3.01f, 0, 0}, 2)));
}

TEST(SphereTest, BoundingTakesTheFirstFarthestPair) {
  const struct {
    std::vector<Vector3> points;
    Vector3 centre;
    float radius;
  } cases[] = {
      {{}, {0, 0, 0}, 0},
      {{{2, 0, 0}, {2, 0, 0}}, {0, 0, 0}, 2},  // no two apart: centred on zero
      {{{0, 0, 0}, {4, 0, 0}, {2, 1, 0}}, {2, 0, 0}, 2},
      // Two pairs 5 apart: the first gives the centre, and the third point sets the radius.
      {{{0, 0, 0}, {5, 0, 0}, {3, 4, 0}}, {2.5f, 0, 0}, std::sqrt(16.25f)},
  };
  for (const auto& c : cases) {
    const Sphere s = Sphere::Bounding(c.points);
    EXPECT_NEAR((s.m_Position - c.centre).Magnitude(), 0, kEps) << c.points.size();
    EXPECT_NEAR(s.m_Radius, c.radius, kEps) << c.points.size();
  }
}

}  // namespace
