/*
 * Tests the debugging aid for capsule casts: a PhysicsDebugger keeps a ring of CapsuleCastQuery
 * children, parked under an inactive node and moved under an active one when handed out. A query
 * performs a cast, stores its hits with the frame and time, and draws the sweep and the hits
 * through DebugDraw. The tests step the ring through a probe, read the hierarchy to see where a
 * query sits, and compare the lines and spheres that DebugDraw has collected. DebugDraw's lists
 * are static and grow with each drawing, so counts hold only for what was drawn before them.
 */
#include "game/foundation/debug/PhysicsDebugger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/DebugDraw.h"
#include "tests/engine/EngineTest.h"

// Reaches the ring's private step, which nothing in the game calls.
struct PhysicsDebuggerProbe {
  // The probe stands outside the anonymous namespace, because access to a private member is
  // granted to a type by its name and scope. An empty ring gives a null Ref.
  static engine::Ref<CapsuleCastQuery> Next(PhysicsDebugger& d) { return d.GetNextQuery(); }
};

namespace {

using engine::Color;
using engine::DebugDraw;
using engine::Vector3;

class PhysicsDebuggerTest : public engine::testing::EngineTest {
 protected:
  PhysicsDebugger& Place() {
    return engine.CreateObject("Debugger").AddComponent<PhysicsDebugger>();
  }
  static engine::Transform& Child(PhysicsDebugger& d, const char* name) {
    return *d.GetTransform().Find(name);
  }
  // The box, one unit deep around z 5, has its front face at 4.5, and the ball's front is at 7. A
  // capsule of radius 0.5 sweeping along z from the origin thus meets the box after 4 units and
  // the ball behind it.
  void PlaceColliders() {
    auto& box = engine.CreateObject("box");
    box.GetTransform().SetPosition({0, 0, 5});
    box.AddComponent<engine::BoxCollider>();
    auto& ball = engine.CreateObject("ball");
    ball.GetTransform().SetPosition({0, 0, 8});
    ball.AddComponent<engine::SphereCollider>().SetRadius(1);
  }
  // The limit of 0.2 lets in the dark red of 0.3 at which a hit sweep starts.
  static bool Red(Color c) { return c.r > 0.2f && c.g == 0 && c.b == 0; }
  static int RedItems() {
    int n = 0;
    for (const auto& l : DebugDraw::Lines()) n += Red(l.color);
    for (const auto& s : DebugDraw::Spheres()) n += Red(s.color);
    return n;
  }
};

TEST_F(PhysicsDebuggerTest, WakesWithFourParkedQueriesAndResizes) {
  PhysicsDebugger& d = Place();
  engine::Transform& inactive = Child(d, "Inactive Queries");
  engine::Transform& active = Child(d, "Active Queries");
  EXPECT_FALSE(inactive.Owner().ActiveSelf());
  EXPECT_TRUE(active.Owner().ActiveSelf());
  EXPECT_EQ(d.maxQueryCount(), 4);
  ASSERT_EQ(inactive.ChildCount(), 4);
  EXPECT_EQ(active.ChildCount(), 0);
  EXPECT_EQ(inactive.Child(0).Owner().Name(), PhysicsDebugger::NEW_QUERY_NAME);

  const engine::Ref<CapsuleCastQuery> first = d.GetQuery(0);
  const engine::Ref<CapsuleCastQuery> second = d.GetQuery(1);
  const engine::Ref<CapsuleCastQuery> third = d.GetQuery(2);
  d.SetMaxQueries(2);
  EXPECT_EQ(d.maxQueryCount(), 2);
  EXPECT_EQ(inactive.ChildCount(), 2);
  // Shrinking destroys the queries past the new size, which turns refs to them false, while the
  // first two stay the same objects.
  EXPECT_FALSE(third);
  EXPECT_EQ(d.GetQuery(0), first);
  EXPECT_EQ(d.GetQuery(1), second);

  d.SetMaxQueries(6);
  EXPECT_EQ(inactive.ChildCount(), 6);
  EXPECT_EQ(d.GetQuery(0), first);
  EXPECT_EQ(d.GetQuery(1), second);

  d.SetMaxQueries(0);
  EXPECT_EQ(inactive.ChildCount(), 0);
  EXPECT_FALSE(d.GetQuery(0));
  EXPECT_FALSE(PhysicsDebuggerProbe::Next(d));
  // Negative sizes are clamped to zero.
  d.SetMaxQueries(-3);
  EXPECT_EQ(d.maxQueryCount(), 0);
}

TEST_F(PhysicsDebuggerTest, HandsOutTheRingInOrderAndAnswersTheOldestFirst) {
  PhysicsDebugger& d = Place();
  std::vector<engine::Ref<CapsuleCastQuery>> ring;
  for (int i = 0; i < 4; ++i) ring.push_back(d.GetQuery(i));
  Steps(7);
  // A handed-out query is named after the frame, so the steps above make the expected number
  // differ from a fresh engine's.
  const std::string name = "Query " + std::to_string(engine.FrameCount());

  const int order[] = {0, 1, 2, 3, 0};
  std::vector<engine::Ref<CapsuleCastQuery>> handed;
  for (int i = 0; i < 5; ++i) {
    handed.push_back(PhysicsDebuggerProbe::Next(d));
    EXPECT_EQ(handed.back(), ring[size_t(order[i])]) << i;
    EXPECT_EQ(handed.back()->Owner().Name(), name);
    EXPECT_EQ(handed.back()->GetTransform().Parent(), &Child(d, "Active Queries"));
    if (i == 1) {
      // Two queries are out and the next to go is ring[2], yet index 0 is still ring[0]: the shift
      // to oldest-first begins only when a slot is used a second time.
      EXPECT_EQ(d.GetQuery(0), ring[0]);
      EXPECT_EQ(d.GetQuery(1), ring[1]);
    }
    if (i == 3) {
      EXPECT_EQ(d.GetQuery(0), ring[0]);
      EXPECT_EQ(d.GetQuery(3), ring[3]);
    }
  }
  // After the wrap: query 0 is the newest, 1 the oldest.
  EXPECT_EQ(d.GetQuery(0), ring[1]);
  EXPECT_EQ(d.GetQuery(2), ring[3]);
  EXPECT_EQ(d.GetQuery(3), ring[0]);
  // The sixth request reuses ring[1], the oldest, so ring[2] becomes index 0 and ring[1] moves to
  // the end.
  EXPECT_EQ(PhysicsDebuggerProbe::Next(d), ring[1]);
  EXPECT_EQ(d.GetQuery(0), ring[2]);
  EXPECT_EQ(d.GetQuery(3), ring[1]);

  d.ClearQueries();
  EXPECT_EQ(Child(d, "Active Queries").ChildCount(), 0);
  EXPECT_EQ(Child(d, "Inactive Queries").ChildCount(), 4);
  // Clearing also rewinds the ring: without that the next query would be ring[2].
  EXPECT_EQ(PhysicsDebuggerProbe::Next(d), ring[0]);
}

TEST_F(PhysicsDebuggerTest, SweepSegments) {
  struct Case {
    float distance;
    float radius;
    int want;
  };
  // The count is distance over radius, rounded with halves going to the even number and kept
  // within 1 to 1024: 2.5 gives 2, 3.5 gives 4, and 0.2 / 0.5 = 0.4 gives 1. A zero or NaN radius
  // and a negative or infinite distance fall back to 1.
  const Case cases[] = {{1, 0.5f, 2}, {0.2f, 0.5f, 1}, {1, 0, 1},   {0, 0, 1},  {2.5f, 1, 2},
                        {3.5f, 1, 4}, {1e9f, 1, 1024}, {1, NAN, 1}, {-5, 1, 1}, {INFINITY, 1, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(CapsuleCastQuery::SweepSegments(c.distance, c.radius), c.want)
        << c.distance << " / " << c.radius;

  // Drawn: the start capsule's line, two lines per segment, the end capsule's line.
  auto& q = engine.CreateObject("q").AddComponent<CapsuleCastQuery>();
  q.point2 = {0, 1, 0};
  q.direction = {0, 0, 1};
  q.distance = 1;
  q.radius = 0.5f;
  q.DrawGizmos();
  EXPECT_EQ(DebugDraw::Lines().size(), 1u + 2 * 2 + 1);
  EXPECT_EQ(DebugDraw::Spheres().size(), 4u);
  // The last segment takes the end colour.
  EXPECT_EQ(DebugDraw::Lines()[4].color, q.endColor);
  EXPECT_EQ(DebugDraw::Lines()[0].color, q.startColor);
  EXPECT_EQ(DebugDraw::Spheres()[3].center, Vector3(0, 1, 1));
}

TEST_F(PhysicsDebuggerTest, AMissDrawsNoRed) {
  auto& q = engine.CreateObject("q").AddComponent<CapsuleCastQuery>();
  Steps(3);
  engine::Hit info;
  // A value no miss would report, so the zero below proves that Cast resets the caller's hit.
  info.distance = 99;
  EXPECT_FALSE(q.Cast({0, 0, 0}, {0, 1, 0}, 0.5f, {0, 0, 1}, info, 10, engine::Physics::AllLayers));
  EXPECT_FALSE(q.hit);
  EXPECT_EQ(info.distance, 0.0f);
  // Cast stores its single result even for a miss, so drawing has to go by the hit flag and not by
  // the length of the list.
  ASSERT_EQ(q.hitList.size(), 1u);
  EXPECT_EQ(q.frame, 3);
  EXPECT_EQ(q.distance, 10.0f);
  EXPECT_GT(q.realTime, 0.0f);
  q.DrawGizmos();
  EXPECT_EQ(RedItems(), 0);
  EXPECT_TRUE(q.CastAll({0, 0, 0}, {0, 1, 0}, 0.5f, {0, 0, 1}, 10, -1).empty());
  EXPECT_FALSE(q.hit);
}

TEST_F(PhysicsDebuggerTest, HitsAreDrawnInRed) {
  PlaceColliders();
  auto& q = engine.CreateObject("q").AddComponent<CapsuleCastQuery>();
  engine::Hit info;
  ASSERT_TRUE(q.Cast({0, 0, 0}, {0, 1, 0}, 0.5f, {0, 0, 1}, info, 20, -1));
  EXPECT_NEAR(info.distance, 4.0f, 1e-3f);
  ASSERT_EQ(q.hitList.size(), 1u);
  q.DrawGizmos();
  // Four spheres belong to the two capsules and the fifth marks the hit.
  ASSERT_EQ(DebugDraw::Spheres().size(), 5u);
  const engine::DebugSphere& marker = DebugDraw::Spheres().back();
  EXPECT_TRUE(marker.solid);
  EXPECT_EQ(marker.radius, 0.25f);
  EXPECT_EQ(marker.color, Color(1, 0, 0, 1));
  const engine::DebugLine& ray = DebugDraw::Lines().back();
  EXPECT_NEAR((ray.to - ray.from).Magnitude(), 3.0f, 1e-4f);
  // The sweep runs from dark red to red.
  EXPECT_EQ(DebugDraw::Lines()[0].color, Color(0.3f, 0, 0, 1));

  const std::vector<engine::Hit> all = q.CastAll({0, 0, 0}, {0, 1, 0}, 0.5f, {0, 0, 1}, 20, -1);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_TRUE(q.hit);
  EXPECT_EQ(q.hitList.size(), 2u);
  // The first drawing's spheres are still in the list, so only the difference belongs to CastAll:
  // four for the capsules and one marker for each of two hits.
  const size_t before = DebugDraw::Spheres().size();
  q.DrawGizmos();
  EXPECT_EQ(DebugDraw::Spheres().size() - before, 4u + 2u);

  PhysicsDebugger& d = Place();
  engine::Hit direct;
  EXPECT_TRUE(d.CapsuleCast({0, 0, 0}, {0, 1, 0}, 0.5f, {0, 0, 1}, direct, 20, -1));
  EXPECT_EQ(direct.collider, info.collider);
  EXPECT_EQ(d.CapsuleCastAll({0, 0, 0}, {0, 1, 0}, 0.5f, {0, 0, 1}, 20, -1).size(), 2u);
  d.TestCast();
  EXPECT_EQ(CountLines(engine::LogType::Error, "TEST not defined in code"), 1);
}

}  // namespace
