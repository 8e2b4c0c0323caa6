/*
 * Checks a rectangle held as a corner plus width and height, including its derived edges, point
 * containment and overlap. Negative sizes are legal in both area queries and describe the same
 * region as the matching positive rectangle.
 */
#include "engine/math/Rect.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(RectTest, EdgesCentreAndSize) {
  Rect r(1, 2, 3, 4);
  EXPECT_EQ(r.XMin(), 1.0f);
  EXPECT_EQ(r.XMax(), 4.0f);
  EXPECT_EQ(r.YMin(), 2.0f);
  EXPECT_EQ(r.YMax(), 6.0f);
  EXPECT_TRUE(r.Center() == Vector2(2.5f, 4));
  EXPECT_TRUE(r.Size() == Vector2(3, 4));
  r.SetXMin(0);  // keeps the right edge
  EXPECT_EQ(r.width, 4.0f);
  EXPECT_EQ(r.XMax(), 4.0f);
  // Moving the top edge leaves y at 2, so the height becomes 10 - 2 = 8.
  r.SetYMax(10);
  EXPECT_EQ(r.height, 8.0f);
  EXPECT_TRUE(Rect::MinMaxRect(1, 2, 4, 6) == Rect(1, 2, 3, 4));
}

TEST(RectTest, ContainsIsHalfOpen) {
  const Rect r(1, 2, 3, 4);
  struct Case {
    Vector2 p;
    bool inside;
  };
  // The minimum corner (1, 2) is inside, but x = 4 or y = 6 is already outside, so adjacent
  // rectangles never both claim a point on their shared edge.
  const Case cases[] = {
      {{1, 2}, true}, {{2, 3}, true}, {{4, 6}, false}, {{4, 3}, false}, {{0.9f, 3}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(r.Contains(c.p), c.inside) << c.p.x << ", " << c.p.y;
  // A negative size covers the same area.
  EXPECT_TRUE(Rect(4, 6, -3, -4).Contains({2, 3}));
}

TEST(RectTest, OverlapsNeedsSharedInterior) {
  const Rect r(1, 2, 3, 4);
  struct Case {
    Rect other;
    bool overlaps;
  };
  const Case cases[] = {
      {Rect(3, 5, 2, 2), true},    {Rect(2, 3, 1, 1), true},    // corner, inside
      {Rect(4, 2, 1, 1), false},                                // touching edge
      {Rect(10, 10, 1, 1), false}, {Rect(5, 7, -2, -2), true},  // negative size
  };
  for (const Case& c : cases) {
    // Overlap must not depend on which rectangle asks, so both directions are checked.
    EXPECT_EQ(r.Overlaps(c.other), c.overlaps) << c.other.x << ", " << c.other.y;
    EXPECT_EQ(c.other.Overlaps(r), c.overlaps) << c.other.x << ", " << c.other.y;
  }
}

}  // namespace
}  // namespace engine
