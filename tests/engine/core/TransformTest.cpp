/*
 * Checks how a transform's local values and its parent chain combine into world placement, and how
 * world-space changes are turned back into local ones. Each test gets a fresh parent and child
 * from the fixture, sets local values, then compares world results with hand-computed vectors.
 */
#include <cmath>

#include "tests/engine/EngineTest.h"

namespace engine::testing {
namespace {

// Rotations go through inexact float arithmetic, so each axis gets an absolute tolerance.
void ExpectNear(const Vector3& a, const Vector3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class TransformTest : public EngineTest {
 protected:
  Transform& parent = engine.CreateObject("parent").GetTransform();
  // Must stay declared after parent: members initialise in declaration order, and this one takes
  // parent's address.
  Transform& child = engine.CreateObject("child", &parent).GetTransform();
};

TEST_F(TransformTest, WorldPlacementComposesParentPositionRotationAndScale) {
  parent.SetLocalPosition({10, 0, 0});
  parent.SetLocalRotation(Quaternion::AngleAxis(90, Vector3::Up()));  // +z turns to +x
  parent.SetLocalScale({2, 2, 2});
  child.SetLocalPosition({0, 0, 1});
  // Scale, then rotate, then translate: (0,0,1) becomes (0,0,2), then (2,0,0), then (12,0,0).
  ExpectNear(child.Position(), {12, 0, 0});
  ExpectNear(child.Forward(), {1, 0, 0});
  ExpectNear(parent.InverseTransformPoint(child.Position()), {0, 0, 1});
  ExpectNear(child.LossyScale(), {2, 2, 2});
  child.SetPosition({10, 4, 0});
  // The inverse path: (10,4,0) less the parent's position is (0,4,0), and halving by the scale
  // gives (0,2,0).
  ExpectNear(child.LocalPosition(), {0, 2, 0});
}

TEST_F(TransformTest, SetParentKeepsWorldOrLocalValues) {
  parent.SetLocalPosition({5, 0, 0});
  auto& other = engine.CreateObject("other").GetTransform();
  other.SetLocalPosition({1, 2, 3});
  other.SetParent(&parent);  // world stays
  ExpectNear(other.Position(), {1, 2, 3});
  ExpectNear(other.LocalPosition(), {-4, 2, 3});
  other.SetParent(nullptr, false);  // local stays
  ExpectNear(other.Position(), {-4, 2, 3});
  // Only the fixture's child remains, so detaching also updated the old parent's list.
  EXPECT_EQ(parent.ChildCount(), 1);
}

TEST_F(TransformTest, ParentingUnderOwnDescendantIsRefused) {
  parent.SetParent(&child);
  EXPECT_EQ(parent.Parent(), nullptr);
  EXPECT_EQ(CountLines(LogType::Error, "descendant"), 1);
}

TEST_F(TransformTest, RotateAroundAnAxisThroughAPoint) {
  parent.SetLocalPosition({1, 0, 0});
  parent.RotateAround({0, 0, 0}, Vector3::Up(), 90);
  ExpectNear(parent.Position(), {0, 0, -1});
  ExpectNear(parent.Forward(), {1, 0, 0});
  // The child rides along.
  child.SetLocalPosition({0, 0, 1});
  ExpectNear(child.Position(), {1, 0, -1});
}

TEST_F(TransformTest, RotateInSelfAndWorldSpace) {
  parent.SetLocalRotation(Quaternion::AngleAxis(90, Vector3::Up()));
  child.Rotate(Vector3::Right(), 90, Space::Self);  // child's right is world -z
  ExpectNear(child.Forward(), {0, -1, 0});
  child.SetLocalRotation(Quaternion::Identity());
  child.Rotate(Vector3::Right(), 90, Space::World);  // about world +x: up turns to +z
  // Forward already lies along the world x axis, so this turn leaves it unchanged.
  ExpectNear(child.Forward(), {1, 0, 0});
  ExpectNear(child.Up(), {0, 0, 1});
}

TEST_F(TransformTest, LookAtTurnsForwardToTheTarget) {
  parent.SetLocalPosition({0, 0, 0});
  parent.LookAt(Vector3{0, 0, -5});
  ExpectNear(parent.Forward(), {0, 0, -1});
  // Pins the roll: a half turn about x would also face -z, but upside down.
  ExpectNear(parent.Up(), {0, 1, 0});
}

TEST_F(TransformTest, NegativeScaleMirrors) {
  parent.SetLocalScale({-1, 1, 1});
  child.SetLocalPosition({3, 0, 0});
  ExpectNear(child.Position(), {-3, 0, 0});
  ExpectNear(parent.InverseTransformPoint({-3, 0, 0}), {3, 0, 0});
}

}  // namespace
}  // namespace engine::testing
