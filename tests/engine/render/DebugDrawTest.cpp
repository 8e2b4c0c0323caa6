// Debug items last their duration and are then dropped.

#include "engine/render/DebugDraw.h"

#include "tests/engine/EngineTest.h"

namespace engine::testing {
namespace {

// Draws once, in its first update.
struct DrawsOnce : Behaviour {
  // Read in the first update, so a test can still set it after AddComponent and before the first
  // step.
  float duration = 0;
  bool drawn = false;
  void Update() override {
    if (drawn) return;
    drawn = true;
    // The second argument is a direction, not an end point: the line runs from (1, 0, 0) to (1, 2,
    // 0).
    DebugDraw::Ray({1, 0, 0}, {0, 2, 0}, Color::Red(), duration);
    DebugDraw::SolidBox({0, 0, 0}, {1, 1, 1}, Color::Green(), duration);
    DebugDraw::WireSphere({0, 0, 0}, 3, Color::Blue(), duration);
  }
};

struct LifeCase {
  float duration;
  int framesSeen;  // at 1/60 s a frame
};

class DebugDrawLife : public EngineTest, public ::testing::WithParamInterface<LifeCase> {};

TEST_P(DebugDrawLife, ItemsLastTheirDuration) {
  engine.CreateObject("o").AddComponent<DrawsOnce>().duration = GetParam().duration;
  engine.Step();
  ASSERT_EQ(DebugDraw::Lines().size(), 1u);
  EXPECT_EQ(DebugDraw::Lines()[0].to, (Vector3{1, 2, 0}));
  ASSERT_EQ(DebugDraw::Boxes().size(), 1u);
  EXPECT_TRUE(DebugDraw::Boxes()[0].solid);
  ASSERT_EQ(DebugDraw::Spheres().size(), 1u);
  EXPECT_FALSE(DebugDraw::Spheres()[0].solid);

  // The step that drew the items counts as the first frame. With duration 0 the next step finds
  // them gone, so `seen` ends at 2 and the result is 1. The bound of 100 ends the loop if items
  // never expire.
  int seen = 1;
  for (; seen < 100 && !DebugDraw::Lines().empty(); ++seen) engine.Step();
  EXPECT_EQ(seen - 1, GetParam().framesSeen);
  EXPECT_TRUE(DebugDraw::Boxes().empty());
  EXPECT_TRUE(DebugDraw::Spheres().empty());
}

// Zero lasts just the frame it is drawn in; 0.05 s is 3 frames and 1 s is 60 at 1/60 s each.
INSTANTIATE_TEST_SUITE_P(Durations, DebugDrawLife,
                         ::testing::Values(LifeCase{0, 1}, LifeCase{0.05f, 3}, LifeCase{1, 60}));

using DebugDrawTest = EngineTest;

TEST_F(DebugDrawTest, ItemsExpireInUnscaledTime) {
  Time::SetTimeScale(0);
  engine.CreateObject("o").AddComponent<DrawsOnce>();
  // The first step draws and the second drops the items. With the time scale at 0, scaled time
  // stands still, so the age must come from unscaled time.
  Steps(2);
  EXPECT_TRUE(DebugDraw::Lines().empty());
}

}  // namespace
}  // namespace engine::testing
