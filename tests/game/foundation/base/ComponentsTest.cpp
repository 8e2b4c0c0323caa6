/*
 * Checks three small components in a live engine: one measures the screen's shape, one keeps its
 * tree through a scene load, one turns its object in game time.
 */
#include "game/foundation/base/Components.h"

#include <gtest/gtest.h>

#include "engine/platform/Application.h"
#include "tests/engine/EngineTest.h"

namespace {

TEST(AspectControlTest, MeasuresTheScreenFromFourThreeTowardsSixteenNine) {
  struct Case {
    int width, height;
    float delta, aspect;
  };
  // Delta is 0 at 4:3, 1 at 16:9 and clamped outside: 1500x1000 gives (1.5 - 1.3333) / (1.7778 -
  // 1.3333) = 0.375. The longer side counts as width, so portrait measures like landscape.
  const Case cases[] = {
      {1920, 1080, 0.99999994f, 1.7777778f}, {1080, 1920, 0.99999994f, 1.7777778f},
      {1024, 768, 0.0f, 1.3333334f},         {1500, 1000, 0.37499991f, 1.5f},
      {2400, 1080, 1.0f, 2.2222223f},        {1000, 1000, 0.0f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    engine::Engine e;
    e.Service<engine::Application>().SetScreenSize(c.width, c.height);
    auto& control = e.CreateObject("aspect").AddComponent<AspectControl>();
    EXPECT_NEAR(control.AspectDelta(), c.delta, 1e-6f);
    EXPECT_NEAR(control.ScreenAspect(), c.aspect, 1e-6f);
    EXPECT_TRUE(AspectControl::Instance().Is(&control));
  }
}

class SmallComponentsTest : public engine::testing::EngineTest {};

TEST_F(SmallComponentsTest, DontDestroyKeepsItsRoot) {
  engine::SceneObject& root = engine.CreateObject("root");
  // Sits on a child, yet the root has to survive the load.
  engine.CreateObject("child", &root.GetTransform()).AddComponent<DontDestroy>();
  engine.AddScene("next", [](engine::Engine&) {});
  engine.LoadScene("next");
  EXPECT_NE(engine.Find("root"), nullptr);
}

TEST_F(SmallComponentsTest, RotateTurnsInScaledTime) {
  auto& spin = engine.CreateObject("spin").AddComponent<Rotate>();
  spin.rotateSpeed = {0, 60, 0};
  engine.Step(0.5);  // Start
  engine.Step(0.5);
  // Two half-second steps at 60 degrees a second make 60, so the step that runs Start turns the
  // object too.
  EXPECT_NEAR(spin.GetTransform().LocalEulerAngles().y, 60.0f, 1e-3f);
  engine::Time::SetTimeScale(0);
  engine.Step(0.5);
  engine.Step(0.5);
  EXPECT_NEAR(spin.GetTransform().LocalEulerAngles().y, 60.0f, 1e-3f);
}

}  // namespace
