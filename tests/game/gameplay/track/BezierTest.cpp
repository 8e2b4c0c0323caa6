// Rail measurement and walking against hand-computed values.

#include "game/gameplay/track/Bezier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "game/gameplay/track/Track.h"
#include "tests/engine/EngineTest.h"

using engine::Vector3;

namespace {

// 10 units along -z, with coinciding control points.
const Bezier kStraight({0, 0, 0}, {0, 0, 0}, {0, 0, -10}, {0, 0, -10});
// A curved curve whose points lie evenly on a line 30 long: arc distance d is
// at t = d / 30, and its first control leg is 10 long.
const Bezier kEven({0, 0, 0}, {0, 0, -10}, {0, 0, -20}, {0, 0, -30});
// A U: down -z and back up, 4 to the right.
const Bezier kU({0, 0, 0}, {0, 0, -10}, {4, 0, -10}, {4, 0, 0});

TEST(BezierTest, StraightTestNeedsBothEndsToCoincideWithTheirControls) {
  EXPECT_TRUE(kStraight.stright());
  EXPECT_TRUE(kStraight.arcTable().empty());
  EXPECT_FLOAT_EQ(kStraight.length(), 10);
  EXPECT_FALSE(kEven.stright());
  // Only the first control coincides: curved.
  const Bezier half({0, 0, 0}, {0, 0, 0}, {0, 0, -2}, {0, 0, -4});
  EXPECT_FALSE(half.stright());
  // Points coincide below a squared distance of 1e-10.
  EXPECT_FALSE(Bezier({0, 0, 0}, {2e-5f, 0, 0}, {0, 0, -4}, {0, 0, -4}).stright());
  EXPECT_TRUE(Bezier({0, 0, 0}, {5e-6f, 0, 0}, {0, 0, -4}, {0, 0, -4}).stright());
}

TEST(BezierTest, WalkAndAproxDistance) {
  const float nan = std::nanf("");
  const float justBelowEnd = std::nextafter(kEven.length(), 0.0f);
  struct Case {
    const char* name;
    const Bezier& curve;
    float distance;
    float t;
    float tolerance;
  };
  const Case cases[] = {
      {"straight middle", kStraight, 5, 0.5f, 0},
      {"straight behind is not clamped", kStraight, -2, -0.2f, 0},
      {"straight past the end is not clamped", kStraight, 15, 1.5f, 0},
      {"curved start", kEven, 0, 0, 0},
      // The chord sum overshoots t by up to 1/128: 30 / 128 per chord gives no sum
      // within 0.01 of 6 or 8, so entries 3 and 4 settle where 25 and 34 chords
      // turn into 26 and 35, and 7 lies halfway between them.
      {"curved between entries", kEven, 7, (25 + 34) / 256.0f, 3e-5f},
      {"curved end", kEven, kEven.length(), 1, 0},
      {"curved past the end", kEven, kEven.length() + 5, 1, 0},
      {"curved just below the end", kEven, justBelowEnd, 1, 1e-3f},
      {"curved behind the start", kEven, -2, -2 / kEven.length(), 0},
      {"curved NaN", kEven, nan, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(c.curve.Walk(c.distance), c.t, c.tolerance) << c.name;
    if (c.distance >= 0 && c.distance <= c.curve.length()) {
      EXPECT_NEAR(c.curve.AproxDistance(c.curve.Walk(c.distance)), c.distance, 0.02f) << c.name;
    }
  }
  EXPECT_FLOAT_EQ(kEven.length(), 30);
  EXPECT_EQ(kEven.AproxDistance(1), kEven.length());
  EXPECT_EQ(kEven.AproxDistance(-0.1f), 0);
  EXPECT_EQ(kU.AproxDistance(1), kU.length());
  EXPECT_EQ(kU.Walk(kU.length()), 1);
  EXPECT_FLOAT_EQ(kStraight.AproxDistance(0.25f), 2.5f);
}

TEST(BezierTest, PointsAndDirections) {
  struct Case {
    const char* name;
    Vector3 got;
    Vector3 expected;
  };
  const Case cases[] = {
      {"straight extends past its end", kStraight.Interpolate(1.5f), {0, 0, -15}},
      // Two units back lies 2 x |p1 - p0| = 20 behind p0, along the first leg.
      {"two units behind a curved start", kEven.Interpolate(kEven.Walk(-2)), {0, 0, 20}},
      {"curved middle", kEven.Interpolate(0.5f), {0, 0, -15}},
      {"U turns at its middle", kU.Interpolate(0.5f), {2, 0, -7.5f}},
      {"straight tangent keeps its length", kStraight.Tangent(0.3f), {0, 0, -10}},
      {"curved tangent is a unit vector", kEven.Tangent(0.5f), {0, 0, -1}},
      {"U tangent at its middle", kU.Tangent(0.5f), {1, 0, 0}},
      {"tangent normalised", kStraight.TangentNormalized(0), {0, 0, -1}},
      // p0 = p1 = p2: at t = 0 both de Casteljau points coincide.
      {"degenerate tangent falls back to p3 - p0",
       Bezier({0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, -4}).Tangent(0),
       {0, 0, -4}},
      {"segment clamps", Segment({0, 0, 0}, {0, 0, -10}).Interpolate(1.5f), {0, 0, -10}},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(c.got.x, c.expected.x, 1e-4f) << c.name;
    EXPECT_NEAR(c.got.y, c.expected.y, 1e-4f) << c.name;
    EXPECT_NEAR(c.got.z, c.expected.z, 1e-4f) << c.name;
  }
}

TEST(BezierTest, ArcTableEndsExactlyAndStepsInSixteenthsOfAPowerOfTwo) {
  for (const Bezier* curve : {&kEven, &kU}) {
    const auto& table = curve->arcTable();
    ASSERT_EQ(table.size(), 16u);
    EXPECT_EQ(table[0], 0.0f);
    EXPECT_EQ(table[15], 1.0f);
    for (int i = 1; i < 15; ++i) {
      const float scaled = table[i] * 65536.0f;
      EXPECT_EQ(scaled, std::floor(scaled)) << i;
      EXPECT_GT(table[i], table[i - 1]) << i;
    }
  }
  // The table's storage is made once: a curve made straight and curved again reuses it.
  Bezier curve = kEven;
  const float* storage = curve.arcTable().data();
  curve.p1({0, 0, 0});
  curve.p2({0, 0, -30});
  EXPECT_TRUE(curve.arcTable().empty());
  curve.p1({0, 0, -10});
  EXPECT_EQ(curve.arcTable().data(), storage);
}

// The table as the curve is measured: each distance read walks the chords from
// the start again. The curve's own table must come out the same, bit for bit.
std::vector<float> WalkedArcTable(const Bezier& c) {
  auto distance = [&](float t) {
    const float n = float(Bezier::lengthAproxSegments) * t + 1;
    float sum = 0;
    Vector3 previous = c.p0();
    for (int k = 1; float(k) < n; ++k) {
      const Vector3 point = c.Interpolate(float(k) / float(Bezier::lengthAproxSegments));
      sum += Vector3::Distance(previous, point);
      previous = point;
    }
    return sum;
  };
  const float segment = distance(1) / float(Bezier::numArcPoints - 1);
  std::vector<float> table(Bezier::numArcPoints, 0.0f);
  for (int i = 1; i < Bezier::numArcPoints - 1; ++i) {
    float t = 0.5f;
    float step = 0.25f;
    float d = distance(0.5f);
    while (std::fabs(segment * float(i) - d) > 0.01f) {
      t = d > segment * float(i) ? t - step : t + step;
      d = distance(t);
      step *= 0.5f;
      if (step < 0.00001f) break;
    }
    table[i] = t;
  }
  table.back() = 1;
  return table;
}

TEST(BezierTest, ArcTableIsTheWalkedOne) {
  const Bezier curves[] = {
      kEven,
      kU,
      {{0, 0, 0}, {0, 0, 20}, {4, 0.5f, 40}, {4, 1, 60}},         // a lane change
      {{0, 0, 0}, {0, 0, 30}, {-30, 0, 60}, {-60, 0, 60}},        // a right-angle bend
      {{1, 2, 3}, {1.5f, 2, 3}, {7, -4, 11}, {7, -4, 11.0001f}},  // a short hook
  };
  for (const Bezier& curve : curves) {
    const std::vector<float> walked = WalkedArcTable(curve);
    ASSERT_EQ(curve.arcTable().size(), walked.size());
    for (size_t i = 0; i < walked.size(); ++i) EXPECT_EQ(curve.arcTable()[i], walked[i]) << i;
  }
}

TEST(BezierTest, PlaneCrossings) {
  const float nan = std::nanf("");
  const Vector3 alongZ{0, 0, 1};
  struct Case {
    const char* name;
    float t;
    float expected;  // NaN: no crossing
    float tolerance;
  };
  const Case cases[] = {
      {"at the end of a straight", kStraight.IntersectPlane({0, 0, -10}, alongZ), 1, 0},
      {"at the start of a straight", kStraight.IntersectPlane({0, 0, 0}, alongZ), 0, 0},
      {"beyond a straight", kStraight.IntersectPlane({0, 0, -11}, alongZ), nan, 0},
      {"parallel, even inside the plane", kStraight.IntersectPlane({0, 0, 0}, {1, 0, 0}), nan, 0},
      {"at a chord end of a curve", kEven.IntersectPlane({0, 0, -30}, alongZ), 1, 0},
      {"segment end", Segment({0, 0, 0}, {0, 0, -10}).IntersectPlane({0, 0, -10}, alongZ), 1, 0},
      {"at the start of a curve", kEven.IntersectPlane({0, 0, 0}, alongZ), 0, 0},
      {"at the start, a long normal", kEven.IntersectPlane({0, 0, 0}, alongZ * 1000), 0, 0},
      {"before a curve", kEven.IntersectPlane({0, 0, 0.01f}, alongZ), nan, 0},
      {"beyond a curve", kEven.IntersectPlane({0, 0, -30.01f}, alongZ), nan, 0},
      // The U reaches z = -7.5; its inner points lie at z = -10.
      {"where only the inner points reach beyond", kU.IntersectPlane({0, 0, -7}, alongZ), 0.37f,
       0.02f},
      {"past the deepest point of a bend", kU.IntersectPlane({2, 0, -7.6f}, alongZ), nan, 0},
      {"past every point of a bend", kU.IntersectPlane({2, 0, -10.5f}, alongZ), nan, 0},
  };
  for (const Case& c : cases) {
    if (std::isnan(c.expected))
      EXPECT_TRUE(std::isnan(c.t)) << c.name << " gave " << c.t;
    else
      EXPECT_NEAR(c.t, c.expected, c.tolerance) << c.name;
  }
  // The U crosses z = -3 twice; the crossing nearest the given point wins.
  const float first = kU.IntersectPlane({0, 0, -3}, alongZ);
  const float second = kU.IntersectPlane({4, 0, -3}, alongZ);
  ASSERT_FALSE(std::isnan(first) || std::isnan(second));
  EXPECT_LT(first, 0.5f);
  EXPECT_GT(second, 0.5f);
  EXPECT_NEAR(kU.Interpolate(first).z, -3, 0.05f);
  EXPECT_NEAR(kU.Interpolate(second).z, -3, 0.05f);
  EXPECT_LT(kU.Interpolate(first).x, 1);
  EXPECT_GT(kU.Interpolate(second).x, 3);
}

class TrackTest : public engine::testing::EngineTest {};

TEST_F(TrackTest, RailIndexIsTheIdentityOfTheRailAsset) {
  auto a = std::make_unique<TrackPath>();
  auto b = std::make_unique<TrackPath>();
  auto lookalike = std::make_unique<TrackPath>();
  Track track;
  track.m_paths = {engine::Ref<TrackPath>(*a), {}, engine::Ref<TrackPath>(*b)};
  EXPECT_EQ(track.GetTrackIndex(a.get()), 0);
  EXPECT_EQ(track.GetTrackIndex(b.get()), 2);
  EXPECT_EQ(track.GetTrackIndex(lookalike.get()), -1);
  EXPECT_EQ(track.GetTrackIndex(nullptr), -1);
}

}  // namespace
