// Capsule casts against box and sphere colliders.

#include "engine/physics/Physics.h"

#include <cmath>
#include <functional>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/EngineTest.h"

namespace engine::testing {
namespace {

// An upright capsule two units tall, radius 0.5, at the origin.
constexpr Vector3 kBottom{0, -1, 0};
constexpr Vector3 kTop{0, 1, 0};
constexpr float kRadius = 0.5f;

// One cast that must hit. The capsule's radius is shared by all cases, and distance is how far the
// capsule travels before contact, not the distance to the shape's centre.
struct HitCase {
  const char* name;
  // Runs inside the test body, because the fixture's engine does not exist yet when the parameter
  // list is made.
  std::function<void(Engine&)> build;
  Vector3 bottom, top;
  Vector3 direction;
  float distance;
  Vector3 normal;
  // Zero in the already-touching cases, which demands a distance of exactly 0.
  float tolerance;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in failure
// messages instead of raw bytes.
void PrintTo(const HitCase& c, std::ostream* os) {
  *os << c.name;
}

// Adds a sphere collider on a new object and returns the component, so a case can adjust its
// transform further.
SphereCollider& Ball(Engine& e, Vector3 at, float radius) {
  auto& s = e.CreateObject("ball").AddComponent<SphereCollider>();
  s.GetTransform().SetPosition(at);
  s.SetRadius(radius);
  return s;
}

// Size holds full edge lengths, not half extents: a size of 2 centred at z = 10 has its front face
// at z = 9.
BoxCollider& Crate(Engine& e, Vector3 at, Vector3 size, Vector3 euler = {}) {
  auto& b = e.CreateObject("crate").AddComponent<BoxCollider>();
  b.GetTransform().SetPosition(at);
  b.GetTransform().SetEulerAngles(euler);
  b.SetSize(size);
  return b;
}

class CapsuleHits : public EngineTest, public ::testing::WithParamInterface<HitCase> {};

// Builds the case's shape, casts the capsule and then checks distance, normal and contact point
// together. The contact point is checked by geometry, so the cases need not list it.
TEST_P(CapsuleHits, AtTheExpectedDistance) {
  const HitCase& c = GetParam();
  c.build(engine);
  Hit hit;
  ASSERT_TRUE(Physics::CapsuleCast(c.bottom, c.top, kRadius, c.direction, 100, hit));
  EXPECT_NEAR(hit.distance, c.distance, c.tolerance);
  // The length of the difference covers direction and unit length in one check.
  EXPECT_NEAR((hit.normal - c.normal).Magnitude(), 0, 1e-3f);
  ASSERT_TRUE(hit.collider);
  // The point lies on the surface, one radius from the capsule's moved axis.
  const Vector3 step = c.direction.Normalized() * hit.distance;
  const Vector3 a = c.bottom + step, ab = c.top - c.bottom;
  // Finds the spot on the moved axis segment nearest to the hit point. Clamping to 0..1 keeps it
  // between the two ends, so contacts on the round caps are measured from the end point.
  const float u = Mathf::Clamp01(Vector3::Dot(hit.point - a, ab) / ab.SqrMagnitude());
  // When the shapes already overlap at the start, the contact need not be one radius from the
  // axis, so this check is skipped.
  if (c.distance > 0) {
    EXPECT_NEAR(Vector3::Distance(hit.point, a + ab * u), kRadius, 2e-3f);
  }
}

// Turned 45 degrees, a box with sides of 2 reaches sqrt(2) ahead of its centre, so contact comes
// at about 10 - 1.414 - 0.5 = 8.086.
const float kTipped = 10 - std::sqrt(2.0f) - kRadius;  // a box edge first

INSTANTIATE_TEST_SUITE_P(
    Shapes, CapsuleHits,
    ::testing::Values(HitCase{"SphereAhead",
                              [](Engine& e) {
                                // The sphere's near side is at 9, and the capsule's radius takes
                                // off another 0.5, giving 8.5.
                                Ball(e, {0, 0, 10}, 1);
                              },
                              kBottom,
                              kTop,
                              {0, 0, 1},
                              8.5f,
                              {0, 0, -1},
                              1e-4f},
                      HitCase{"SphereOnTheCapsuleEnd",
                              [](Engine& e) {
                                // The centre is 1 above the capsule's top point and contact needs
                                // 1 + 0.5 = 1.5 between them, so the gap left along z is
                                // sqrt(1.5^2 - 1^2) = sqrt(1.25). The normal runs from the
                                // sphere's centre to that top point, divided by 1.5.
                                Ball(e, {0, 2, 10}, 1);
                              },
                              kBottom,
                              kTop,
                              {0, 0, 1},
                              10 - std::sqrt(1.25f),
                              Vector3{0, -1, -std::sqrt(1.25f)} / 1.5f,
                              1e-4f},
                      HitCase{"SphereOnTheCapsuleSide",
                              [](Engine& e) {
                                // The capsule lies along x here and meets the sphere between its
                                // ends. The direction has length 3, yet the distance stays in
                                // world units: 5 - 1 - 0.5 = 3.5.
                                Ball(e, {1, 0, 5}, 1);
                              },
                              {-2, 0, 0},
                              {2, 0, 0},
                              {0, 0, 3},
                              3.5f,
                              {0, 0, -1},
                              1e-4f},
                      HitCase{"ScaledSphere",
                              [](Engine& e) {
                                // A sphere stays a sphere under uneven scale and takes the largest
                                // factor: radius 3, so 10 - 3 - 0.5 = 6.5.
                                Ball(e, {0, 0, 10}, 1).GetTransform().SetLocalScale({1, 3, 2});
                              },
                              kBottom,
                              kTop,
                              {0, 0, 1},
                              6.5f,
                              {0, 0, -1},
                              1e-4f},
                      HitCase{"BoxFace",
                              [](Engine& e) {
                                Crate(e, {0, 0, 10}, {2, 2, 2});
                              },
                              kBottom,
                              kTop,
                              {0, 0, 1},
                              8.5f,
                              {0, 0, -1},
                              1e-3f},
                      HitCase{"TurnedBoxEdge",
                              [](Engine& e) {
                                Crate(e, {0, 0, 10}, {2, 2, 2}, {0, 45, 0});
                              },
                              kBottom,
                              kTop,
                              {0, 0, 1},
                              kTipped,
                              {0, 0, -1},
                              1e-3f},
                      HitCase{"BoxUnderAScaledParent",
                              [](Engine& e) {
                                // The parent's scale doubles the box to half extents of 2, so its
                                // face is at 8 and the hit at 7.5. SetPosition works in world
                                // space, so the centre stays at 10 and is not scaled to 20.
                                auto& parent = e.CreateObject("parent");
                                parent.GetTransform().SetLocalScale({2, 2, 2});
                                auto& b = e.CreateObject("crate", &parent.GetTransform())
                                              .AddComponent<BoxCollider>();
                                b.GetTransform().SetPosition({0, 0, 10});
                                b.SetSize({2, 2, 2});
                              },
                              kBottom,
                              kTop,
                              {0, 0, 1},
                              7.5f,
                              {0, 0, -1},
                              1e-3f},
                      HitCase{"BoxBelowTheCapsuleEnd",
                              [](Engine& e) {
                                // The box's top is at y = -2 and the capsule's lowest point at -1
                                // - 0.5 = -1.5, which leaves 0.5 to travel.
                                Crate(e, {0, -3, 0}, {4, 2, 4});
                              },
                              kBottom,
                              kTop,
                              {0, -1, 0},
                              0.5f,
                              {0, 1, 0},
                              1e-3f},
                      HitCase{"BoxAlreadyTouching",
                              [](Engine& e) {
                                // The box starts at z = 0.8 - 0.5 = 0.3, inside the capsule's
                                // radius of 0.5, so the cast hits without moving.
                                Crate(e, {0, 0, 0.8f}, {2, 2, 1});
                              },
                              kBottom,
                              kTop,
                              {0, 0, 1},
                              0,
                              {0, 0, -1},
                              0},
                      HitCase{"SphereAlreadyTouching",
                              [](Engine& e) {
                                // The centres are 0.9 apart with radii adding up to 1. The normal
                                // points from the sphere towards the capsule, even though the cast
                                // runs along z.
                                Ball(e, {0.9f, 0, 0}, 0.5f);
                              },
                              kBottom,
                              kTop,
                              {0, 0, 1},
                              0,
                              {-1, 0, 0},
                              0}),
    [](const auto& info) { return std::string(info.param.name); });

// One cast that must find nothing, whether because of its aim, its reach, its mask or the state of
// the colliders.
struct MissCase {
  const char* name;
  Vector3 direction;
  float maxDistance;
  int32_t layerMask;
  // May be empty, in which case the colliders stay as built.
  std::function<void(Collider&)> change;
};

void PrintTo(const MissCase& c, std::ostream* os) {
  *os << c.name;
}

class CapsuleMisses : public EngineTest, public ::testing::WithParamInterface<MissCase> {};

// A sphere and a box, both on layer 3, straight ahead at ten units.
TEST_P(CapsuleMisses, NothingIsHit) {
  const MissCase& c = GetParam();
  // The casts give both list elements the same pointer type, which the braced list needs.
  // Unchanged, these shapes would be hit at 8.5 and 10.5, so the TooShort reach of 8.4 ends just
  // before the first.
  for (Collider* collider : {static_cast<Collider*>(&Ball(engine, {0, 0, 10}, 1)),
                             static_cast<Collider*>(&Crate(engine, {0, 0, 12}, {2, 2, 2}))}) {
    collider->Owner().SetLayer(3);
    // Applied to both colliders, since one left in place would still be hit. It comes last in the
    // loop body because the Destroyed case removes the owner, after which the pointer must not be
    // used.
    if (c.change) c.change(*collider);
  }
  Hit hit;
  EXPECT_FALSE(
      Physics::CapsuleCast(kBottom, kTop, kRadius, c.direction, c.maxDistance, hit, c.layerMask));
  // The single and the collecting cast must agree that nothing is there.
  EXPECT_TRUE(
      Physics::CapsuleCastAll(kBottom, kTop, kRadius, c.direction, c.maxDistance, c.layerMask)
          .empty());
  // A miss leaves the hit without a collider.
  EXPECT_FALSE(hit.collider);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, CapsuleMisses,
    ::testing::Values(MissCase{"AimedAway", {0, 0, -1}, 100, Physics::AllLayers, {}},
                      MissCase{"AimedPast", {1, 0, 0.1f}, 100, Physics::AllLayers, {}},
                      MissCase{"TooShort", {0, 0, 1}, 8.4f, Physics::AllLayers, {}},
                      MissCase{"MaskedOut", {0, 0, 1}, 100, ~(1 << 3), {}},
                      MissCase{"Disabled",
                               {0, 0, 1},
                               100,
                               Physics::AllLayers,
                               [](Collider& c) { c.SetEnabled(false); }},
                      MissCase{"Inactive",
                               {0, 0, 1},
                               100,
                               Physics::AllLayers,
                               [](Collider& c) { c.Owner().SetActive(false); }},
                      MissCase{"Destroyed",
                               {0, 0, 1},
                               100,
                               Physics::AllLayers,
                               [](Collider& c) { Engine::Current().DestroyNow(c.Owner()); }}),
    [](const auto& info) { return std::string(info.param.name); });

using PhysicsTest = EngineTest;

// The shapes are created out of distance order, so the expected sequence has to come from sorting
// and not from creation order.
TEST_F(PhysicsTest, CastAllAnswersEveryHitNearestFirst) {
  auto& far = Ball(engine, {0, 0, 20}, 1);
  auto& near = Crate(engine, {0, 0, 5}, {2, 2, 2});
  // Half a unit off the axis, this sphere is met at 12 - sqrt(1.5^2 - 0.5^2), about 10.59, between
  // the other two.
  auto& middle = Ball(engine, {0.5f, 0, 12}, 1);
  Ball(engine, {5, 0, 10}, 1);           // off to the side
  Crate(engine, {0, 0, -5}, {2, 2, 2});  // behind

  const std::vector<Hit> hits = Physics::CapsuleCastAll(kBottom, kTop, kRadius, {0, 0, 1});
  // Stops the test on a wrong count, so the indexing below stays in range.
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_TRUE(hits[0].collider.Is(&near));
  EXPECT_TRUE(hits[1].collider.Is(&middle));
  EXPECT_TRUE(hits[2].collider.Is(&far));
  EXPECT_NEAR(hits[0].distance, 3.5f, 1e-3f);
  EXPECT_NEAR(hits[2].distance, 18.5f, 1e-4f);

  Hit nearest;
  ASSERT_TRUE(Physics::CapsuleCast(kBottom, kTop, kRadius, {0, 0, 1}, 100, nearest));
  EXPECT_TRUE(nearest.collider.Is(&near));
}

TEST_F(PhysicsTest, ZeroDirectionIsRefused) {
  // The sphere already overlaps the capsule, so a miss can be put down to the direction and not to
  // an empty scene.
  Ball(engine, {0, 0, 0}, 1);
  Hit hit;
  EXPECT_FALSE(Physics::CapsuleCast(kBottom, kTop, kRadius, Vector3::Zero(), 10, hit));
  // The refusal is logged once as a warning that mentions the direction.
  EXPECT_EQ(CountLines(LogType::Warning, "direction"), 1);
}

}  // namespace
}  // namespace engine::testing
