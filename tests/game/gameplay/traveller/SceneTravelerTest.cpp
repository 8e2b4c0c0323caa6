// Travellers moving along shipped and small built tracks: the strict curve
// rule, dead ends, forks, exit matching, merged rails, distances and the
// primary rail.

#include <cmath>

#include "game/gameplay/traveller/SceneTraveler.h"
#include "tests/game/gameplay/traveller/TravelTestUtil.h"

namespace {

using engine::Quaternion;
using engine::Vector3;
using travel::Line;

constexpr float kEps = 1e-4f;

class SceneTravelerTest : public travel::ChainTest {};

// Two shipped straights (60 long) with nothing after the second.
TEST_F(SceneTravelerTest, AdvancesAcrossPiecesAndAnswersTheLeftoverAtTheEnd) {
  Track* straight = Shipped("Trainyard/straight");
  MapPiece& a = Add(straight);
  MapPiece& b = Add(straight, &a);
  const struct {
    float advance;
    MapPiece* piece;
    float curveDistance;
    float result;
  } cases[] = {
      {60, &a, 60, 0},          // exactly the length stays on the curve
      {60.5f, &b, 0.5f, 0},     // any more crosses
      {-0.01f, &a, -0.01f, 0},  // behind the start
      {130, nullptr, 70, 10},   // past the last rail's end
  };
  for (const auto& c : cases) {
    SceneTraveler t(&a, 1);
    EXPECT_FLOAT_EQ(t.Advance(c.advance), c.result) << c.advance;
    EXPECT_EQ(t.current(), c.piece) << c.advance;
    EXPECT_NEAR(t.trackTraveler().curveDistance(), c.curveDistance, kEps) << c.advance;
  }

  // A negative advance never goes back to the piece before.
  SceneTraveler t(&a, 1);
  t.Advance(70);
  EXPECT_EQ(t.Advance(-20), 0);
  EXPECT_EQ(t.current(), &b);
  EXPECT_NEAR(t.trackTraveler().curveDistance(), -10, kEps);
  EXPECT_NEAR(t.position().z, -50, kEps);

  // Off the track: the straight's end is not clamped, and nothing moves any more.
  t.Advance(100);
  EXPECT_FALSE(t.IsValid());
  EXPECT_NEAR(t.position().z, -90, kEps);  // the local value
  EXPECT_EQ(t.Advance(5), 5);
  EXPECT_NEAR(t.localPosition().z, -90, kEps);
}

// The shipped fork: rails 0-2 run to exit 0, rails 3-5 (from z = -10) to exit 1.
TEST_F(SceneTravelerTest, CrossesIntoTheBranchWhoseRailStartMatches) {
  Track* fork = Shipped("Trainyard/fork");
  Track* straight = Shipped("Trainyard/straight");
  MapPiece& f = Add(fork);
  MapPiece& left = Add(straight, &f, 0);

  SceneTraveler outer(&f, 3);
  EXPECT_EQ(outer.Advance(55), 5);  // exit 1 has no piece yet
  EXPECT_FALSE(outer.IsValid());

  MapPiece& right = Add(straight, &f, 1);
  const struct {
    int rail;
    float advance;
    MapPiece* piece;
    int lane;
    Vector3 position;
  } cases[] = {
      {0, 65, &left, 0, {-3, 0, -65}},
      {3, 55, &right, 0, {-12, 0, -65}},
      {5, 52, &right, 2, {-6, 0, -62}},
  };
  for (const auto& c : cases) {
    SceneTraveler t(&f, c.rail);
    EXPECT_EQ(t.Advance(c.advance), 0) << c.rail;
    EXPECT_EQ(t.current(), c.piece) << c.rail;
    EXPECT_EQ(t.GetTrackIndex(), c.lane) << c.rail;
    EXPECT_NEAR((t.position() - c.position).Magnitude(), 0, kEps) << c.rail;
  }
  EXPECT_EQ(SceneTraveler(&f).GetTrackIndex(), 5);  // the highest non-empty rail
}

// A rail end offset sideways from an exit, in the exit's frame, against the
// next piece's rail start at its origin.
TEST_F(SceneTravelerTest, ARailEndMeetsARailStartCloserThanHalfAUnit) {
  const struct {
    float turn;
    float offset;
    bool connects;
  } cases[] = {{90, 0.49f, true}, {90, 0.51f, false}, {0, 0.49f, true}, {0, 0.5f, false}};
  for (const auto& c : cases) {
    const Quaternion turn = Quaternion::AngleAxis(c.turn, Vector3::Up());
    const Vector3 exitAt{0, 0, -10};
    const Vector3 end = exitAt + turn * Vector3{c.offset, 0, 0};
    Track* first = Made({Rail({Line({0, 0, 0}, end)})}, {{exitAt, turn}});
    Track* second = Made({Rail({Line({0, 0, 0}, {0, 0, -10})})}, {{}});
    MapPiece& a = Add(first);
    MapPiece& b = Add(second, &a);
    SceneTraveler t(&a, 0);
    const float result = t.Advance(end.Magnitude() + 1);
    EXPECT_EQ(t.current(), c.connects ? &b : nullptr) << c.turn << " " << c.offset;
    EXPECT_NEAR(result, c.connects ? 0 : 1, kEps) << c.turn << " " << c.offset;
  }
}

TEST_F(SceneTravelerTest, ARailMatchingBehindBothExitsContinuesBehindExitZero) {
  Track* fork = Made({Rail({Line({0, 0, 0}, {0, 0, -10})})}, {{{0, 0, -10}}, {{0, 0, -10}}});
  Track* lane = Made({Rail({Line({0, 0, 0}, {0, 0, -10})})}, {{}});
  MapPiece& f = Add(fork);
  MapPiece& first = Add(lane, &f, 0);
  Add(lane, &f, 1);
  SceneTraveler t(&f, 0);
  t.Advance(12);
  EXPECT_EQ(t.current(), &first);
}

TEST_F(SceneTravelerTest, ARailEndContinuesOnItsNextLocalRail) {
  TrackPath* merged = Rail({Line({3, 0, -10}, {3, 0, -15}), Line({3, 0, -15}, {3, 0, -25})});
  TrackPath* split = Rail({Line({0, 0, 0}, {0, 0, -10})}, merged, 1);
  MapPiece& a = Add(Made({split, merged}, {{}}));
  SceneTraveler t(&a, 0);
  EXPECT_EQ(t.Advance(12), 0);
  EXPECT_EQ(t.current(), &a);
  EXPECT_EQ(t.GetTrackIndex(), 1);
  EXPECT_EQ(t.trackTraveler().curveIndex(), 1);
  EXPECT_NEAR(t.localPosition().z, -17, kEps);
}

TEST_F(SceneTravelerTest, DistancesAlongTheTrack) {
  Track* straight = Shipped("Trainyard/straight");
  MapPiece& a = Add(straight);
  MapPiece& b = Add(straight, &a);
  SceneTraveler self(&a, 1, 0, 0.5f);  // 30 along
  const SceneTraveler behind(&a, 1, 0, 1 / 6.0f);
  const SceneTraveler ahead(&b, 1, 0, 1 / 12.0f);
  const SceneTraveler otherRail(&b, 0, 0, 0.5f);

  EXPECT_TRUE(std::isnan(self.DistanceTo(behind, 100)));
  EXPECT_NEAR(self.DistanceBetween(behind, 100), -20, kEps);
  EXPECT_NEAR(self.DistanceTo(ahead, 100), 35, kEps);
  // Whole curve lengths count against the bound: 60 > 59.
  EXPECT_TRUE(std::isnan(self.DistanceTo(ahead, 59)));
  EXPECT_TRUE(std::isnan(self.DistanceTo(otherRail, 1000)));
  EXPECT_TRUE(std::isnan(SceneTraveler().DistanceBetween(self, 1000)));
}

// Lanes at x = 3 × rail index from z = 0 to -10; the traveller stands on the
// first rail of the set, 5 along, and scans across.
TEST_F(SceneTravelerTest, TheProjectionPrefersRailsOneAndThree) {
  const struct {
    std::vector<int> rails;
    int primary;
  } cases[] = {{{0, 1, 2}, 1}, {{0, 2}, 0}, {{2, 3, 4}, 3}, {{2, 4}, 2},
               {{1, 2}, 1},    {{1, 3}, 3}, {{1, 2, 3}, 3}, {{0, 1, 3}, 1}};
  for (const auto& c : cases) {
    std::vector<TrackPath*> paths(5, nullptr);
    for (int i : c.rails) paths[size_t(i)] = Rail({Line({3.0f * i, 0, 0}, {3.0f * i, 0, -10})});
    MapPiece& piece = Add(Made(paths, {{}}));
    const SceneTraveler t(&piece, c.rails[0], 0, 0.5f);
    const SceneTraveler primary = t.ProjectOntoPrimaryCurve();
    EXPECT_EQ(SceneTraveler::ps_ScanResults.size(), c.rails.size());
    EXPECT_EQ(primary.GetTrackIndex(), c.primary) << c.rails.size() << " rails";
    EXPECT_NEAR(primary.trackTraveler().curveDistance(), 5, kEps);
  }

  // Beyond every rail's end no rail crosses: the traveller itself.
  MapPiece& piece = Add(Made({Rail({Line({0, 0, 0}, {0, 0, -10})})}, {{}}));
  const SceneTraveler beyond(&piece, 0, 0, 1.5f);
  const SceneTraveler same = beyond.ProjectOntoPrimaryCurve();
  EXPECT_EQ(same.current(), &piece);
  EXPECT_NEAR(same.trackTraveler().curveDistance(), 15, kEps);
}

TEST_F(SceneTravelerTest, TheScanFindsTheRailsCrossingAPlane) {
  MapPiece& fork = Add(Shipped("Trainyard/fork"));
  const struct {
    float z;
    std::vector<int> rails;
    float distance;
  } cases[] = {{-5, {0, 1, 2}, 5}, {-20, {0, 1, 2, 3, 4, 5}, 20}, {-61, {}, 0}};
  for (const auto& c : cases) {
    std::vector<SceneTraveler> found;
    fork.ScanPlaneIntersectionPoints({1, 0, c.z}, Vector3::Back(), found);
    ASSERT_EQ(found.size(), c.rails.size()) << c.z;
    for (size_t i = 0; i < found.size(); ++i) {
      EXPECT_EQ(found[i].GetTrackIndex(), c.rails[i]) << c.z;
      // Rails 3-5 start at z = -10.
      EXPECT_NEAR(found[i].trackTraveler().curveDistance(), c.rails[i] < 3 ? -c.z : -c.z - 10, kEps)
          << c.z;
    }
  }
}

// Pieces that turn: world values go through the piece's frame.
TEST_F(SceneTravelerTest, WorldValuesFollowThePieceFrame) {
  MapPiece& a = Add(Shipped("Trainyard/curve_left"));
  MapPiece& b = Add(Shipped("Trainyard/straight"), &a);
  const SceneTraveler t(&b, 1, 0, 0.5f);
  const Quaternion turn = Quaternion::AngleAxis(20, Vector3::Up());
  EXPECT_NEAR((t.position() - (b.position() + turn * Vector3{0, 0, -30})).Magnitude(), 0, kEps);
  EXPECT_NEAR((t.tangent() - turn * Vector3{0, 0, -60}).Magnitude(), 0, kEps);  // not normalised
  EXPECT_NEAR(Quaternion::Angle(t.cameraRotation(), Quaternion::AngleAxis(200, Vector3::Up())), 0,
              0.01f);
}

}  // namespace
