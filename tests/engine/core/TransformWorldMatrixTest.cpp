#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "tests/engine/EngineTest.h"

namespace engine {
namespace {

class TransformWorldMatrixTest : public testing::EngineTest {};

// The kept world matrix follows every way a transform or one above it moves.
TEST_F(TransformWorldMatrixTest, TheKeptMatrixFollowsEveryMoveAbove) {
  auto& a = engine.CreateObject("a").GetTransform();
  auto& b = engine.CreateObject("b", &a).GetTransform();
  auto& c = engine.CreateObject("c", &b).GetTransform();
  auto& other = engine.CreateObject("other").GetTransform();
  c.SetLocalPosition({0, 0, 1});
  auto expectPlaced = [&](const char* step) {
    const Vector3 fromMatrix = c.LocalToWorld().MultiplyPoint3x4(Vector3::Zero());
    EXPECT_LT((fromMatrix - c.Position()).Magnitude(), 1e-4f) << step;
  };
  expectPlaced("start");
  a.SetLocalPosition({5, 0, 0});
  expectPlaced("root moved");
  b.SetLocalScale({2, 2, 2});
  expectPlaced("middle scaled");
  a.Rotate({0, 90, 0});
  expectPlaced("root turned");
  b.SetPosition({1, 2, 3});
  expectPlaced("middle placed in the world");
  other.SetLocalPosition({0, 10, 0});
  b.SetParent(&other, false);
  expectPlaced("middle moved under another parent");
  b.SetParent(nullptr, true);
  expectPlaced("middle made a root");
  EXPECT_EQ(c.LocalToWorld().MultiplyPoint3x4(Vector3::Zero()), c.Position());
}

}  // namespace
}  // namespace engine
