/*
 * Checks that the world values a transform keeps stay right when it or an ancestor changes. Both
 * tests build a chain of a, b and c plus a separate root, other, and put it through moves, turns,
 * scales and changes of parent. After each step they compare the kept value with one reached
 * another way. The steps build on one another, so each check sees the state left by the earlier
 * ones, and reordering them changes what is covered.
 */
#include <gtest/gtest.h>

#include <functional>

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
  // Sends the local origin of c through its matrix, which must land on Position(). The call also
  // leaves both values freshly read, so the next move has something out of date to replace.
  auto expectPlaced = [&](const char* step) {
    const Vector3 fromMatrix = c.LocalToWorld().MultiplyPoint3x4(Vector3::Zero());
    // The tolerance leaves room for rounding, as the matrix and the position may be worked out in
    // a different order.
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

// The kept world position is the one the chain of local values gives, after
// any move above or of its own, whichever kept values were read in between.
TEST_F(TransformWorldMatrixTest, TheKeptPositionFollowsEveryMove) {
  auto& a = engine.CreateObject("a").GetTransform();
  auto& b = engine.CreateObject("b", &a).GetTransform();
  auto& c = engine.CreateObject("c", &b).GetTransform();
  auto& other = engine.CreateObject("other").GetTransform();
  c.SetLocalPosition({0, 0, 1});
  b.SetLocalPosition({1, 0, 0});
  const struct {
    const char* step;
    std::function<void()> move;
  } steps[] = {
      {"root moved twice, the leaf read between",
       [&] {
         // With b at x = 1 and c at z = 1, the leaf then reads (6, 0, 1). That read refreshes its
         // kept position, so the second move has to put it out of date again for (7, 0, 1) to come
         // out.
         a.SetLocalPosition({5, 0, 0});
         (void)c.Position();
         a.SetLocalPosition({6, 0, 0});
       }},
      {"middle turned twice, the leaf read between",
       [&] {
         b.SetLocalRotation(Quaternion::Euler(0, 90, 0));
         (void)c.Position();
         b.SetLocalRotation(Quaternion::Euler(0, 45, 0));
       }},
      {"root turned, the middle's rotation read first",
       [&] {
         (void)b.Rotation();
         a.Rotate({0, 0, 30});
       }},
      {"middle scaled twice, the leaf read between",
       [&] {
         b.SetLocalScale({2, 3, 4});
         (void)c.Position();
         b.SetLocalScale({1, 2, 3});
       }},
      {"middle turned in the world", [&] { b.SetRotation(Quaternion::Euler(10, 20, 30)); }},
      {"middle placed in the world",
       [&] {
         b.SetPosition({1, 2, 3});
       }},
      {"leaf matrix read, root scaled",
       [&] {
         (void)c.LocalToWorld();
         a.SetLocalScale({0.5f, 1, 1});
       }},
      {"middle under another parent", [&] { b.SetParent(&other, false); }},
      {"other moved",
       [&] {
         other.SetLocalPosition({0, 10, 0});
       }},
      {"middle made a root", [&] { b.SetParent(nullptr, true); }},
      {"leaf moved",
       [&] {
         c.SetLocalPosition({3, 2, 1});
       }},
  };
  for (const auto& s : steps) {
    s.move();
    // Goes from the leaf up, so that c is checked before the loop asks b and a for their own
    // positions.
    for (Transform* t : {&c, &b, &a}) {
      const Vector3 chain =
          t->Parent() ? t->Parent()->TransformPoint(t->LocalPosition()) : t->LocalPosition();
      const Vector3 kept = t->Position();
      // Compares the components one by one, so the match is exact however Vector3 defines its own
      // ==.
      EXPECT_TRUE(kept.x == chain.x && kept.y == chain.y && kept.z == chain.z)
          << s.step << ": " << t->Name();
    }
  }
}

}  // namespace
}  // namespace engine
