// The engine's lists (child lists, timed calls, animations, ready routines)
// keep their room and grow ahead of need, so objects that come and go in a
// steady frame, as pooled copies and effects do, allocate nothing.

#include <gtest/gtest.h>

#include <vector>

#include "bench/support/CountingAllocator.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationService.h"
#include "engine/core/Engine.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "game/gameplay/environment/Billboard.h"

namespace {

class Idle : public engine::Behaviour {};

engine::Routine EveryFrame() {
  for (;;) co_await engine::NextFrame();
}

// Starts `count` routines from inside the routine step, once, then waits.
engine::Routine StartFromAPass(engine::Behaviour& owner, int count) {
  co_await engine::NextFrame();
  for (int i = 0; i < count; ++i) owner.StartRoutine(EveryFrame());
  for (;;) co_await engine::NextFrame();
}

TEST(EngineLists, ParentingUnderAnObjectWithFewChildrenFindsRoom) {
  engine::Engine engine;
  engine::Transform& parent = engine.CreateObject("Parent").GetTransform();
  engine.CreateObject("Part", &parent);
  engine::Transform& leaf = engine.CreateObject("Leaf").GetTransform();
  std::vector<engine::Transform*> effects;
  for (int i = 0; i < 4; ++i) effects.push_back(&engine.CreateObject("Effect").GetTransform());

  // An effect under an object with one child, taken off and put back: the list has room.
  long before = bench::Allocations();
  effects[0]->SetParent(&parent);
  effects[0]->SetParent(nullptr);
  effects[0]->SetParent(&parent);
  EXPECT_EQ(bench::Allocations() - before, 0);
  EXPECT_EQ(parent.ChildCount(), 2);

  // A burst under a leaf grows its list once, not at every effect.
  effects[0]->SetParent(nullptr);
  before = bench::Allocations();
  for (engine::Transform* effect : effects) effect->SetParent(&leaf);
  EXPECT_EQ(bench::Allocations() - before, 1);
  EXPECT_EQ(leaf.ChildCount(), 4);
  EXPECT_EQ(&leaf.Child(3), effects[3]);
}

TEST(EngineLists, DestroyingAnObjectBuildsNoListPerCall) {
  engine::Engine engine;
  std::vector<engine::SceneObject*> trees;
  for (int i = 0; i < 4; ++i) {
    engine::SceneObject& root = engine.CreateObject("Tree");
    engine.CreateObject("Branch", &root.GetTransform());
    trees.push_back(&root);
  }
  // The walk's list, and the frame's list of what is to be freed, get their room.
  engine.Destroy(*trees[0]);
  engine.Destroy(*trees[1]);
  engine.Step();
  const long before = bench::Allocations();
  engine.Destroy(*trees[2]);
  engine.Destroy(*trees[3]);
  EXPECT_EQ(bench::Allocations() - before, 0);
  engine.Step();
  EXPECT_EQ(engine.Find("Branch"), nullptr);
}

TEST(EngineLists, TimedCallsAndAnimationsJoinWithoutGrowingStepByStep) {
  engine::Engine engine;
  Idle& idle = engine.CreateObject("Idle").AddComponent<Idle>();
  // Animations that have not woken yet: the service is given them directly.
  std::vector<engine::Animation*> animations;
  for (int i = 0; i < 40; ++i)
    animations.push_back(
        &engine.CreateObject("Animated", nullptr, false).AddComponent<engine::Animation>());
  auto& service = engine.Service<engine::AnimationService>();
  engine.AddInvoke(idle, "Tick", 100, -1);
  service.Add(*animations[0]);

  const long before = bench::Allocations();
  for (int i = 1; i < 40; ++i) {
    engine.AddInvoke(idle, "Tick", 100, -1);
    service.Add(*animations[size_t(i)]);
  }
  EXPECT_EQ(bench::Allocations() - before, 0);
  EXPECT_TRUE(engine.IsInvoking(idle, "Tick"));
}

// Routines started while the routine step runs wait in a list of their own
// until the next step: it has room for as many routines as the pool holds.
TEST(EngineLists, RoutinesStartedDuringTheRoutineStepFindRoom) {
  engine::Engine engine;
  Idle& owner = engine.CreateObject("Owner").AddComponent<Idle>();
  constexpr int kCount = 40;
  // Routine frames and slots for as many, made and given back.
  for (int i = 0; i < kCount; ++i) owner.StartRoutine(EveryFrame());
  engine.Step();
  owner.StopAllRoutines();
  engine.Step();
  engine.Step();
  owner.StartRoutine(StartFromAPass(owner, kCount));

  const long before = bench::Allocations();
  for (int i = 0; i < 4; ++i) engine.Step();
  EXPECT_EQ(bench::Allocations() - before, 0);
  EXPECT_EQ(engine.Routines().Count(), size_t(kCount + 1));
}

// A billboard made inactive (a pooled coin) and first woken during a drive.
TEST(EngineLists, ABillboardFirstWokenGathersItsSpritesWithoutAllocating) {
  engine::Engine engine;
  auto makeCoin = [&engine]() -> Billboard& {
    engine::SceneObject& coin = engine.CreateObject("Coin", nullptr, false);
    Billboard& billboard = coin.AddComponent<Billboard>();
    coin.AddComponent<engine::SpriteRenderer>();
    engine.CreateObject("shine", &coin.GetTransform()).AddComponent<engine::SpriteRenderer>();
    return billboard;
  };
  makeCoin().Awake();  // the first gather of all
  Billboard& coin = makeCoin();
  const long before = bench::Allocations();
  coin.Awake();
  EXPECT_EQ(bench::Allocations() - before, 0);
  EXPECT_EQ(coin.p_Sprites.size(), 2u);
}

}  // namespace
