// The menu widgets: tweens restarted on show, objects shown by an advert placement's
// availability, the flashing video button, and the plane that fills a camera's view.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/UISprite.h"
#include "game/ui/menu/MenuWidgets.h"
#include "tests/engine/EngineTest.h"
#include "tests/game/ui/runend/RunEndStandIns.h"

namespace {

class MenuWidgetsTest : public engine::testing::EngineTest {
 protected:
  // Adds a tween that is switched off, so a test that finds it enabled knows the widget did it.
  // The start value of 0.25 differs from full alpha and can be recognised when a sprite rests
  // there.
  engine::TweenAlpha& Tween(engine::SceneObject& o) {
    auto& t = o.AddComponent<engine::TweenAlpha>();
    t.SetFrom(0.25f);
    t.SetTo(1);
    t.SetDuration(1);
    t.SetEnabled(false);
    return t;
  }
};

TEST_F(MenuWidgetsTest, ResetTweenOnEnableRestartsTheFirstTweenOrAllOfThem) {
  for (bool all : {false, true}) {
    SCOPED_TRACE(all);
    // Created inactive, so the tweens and the widget are in place before SetActive(true) triggers
    // the enable step under test.
    engine::SceneObject& o = engine.CreateObject("Button", nullptr, false);
    // Three tweens on one object: without m_ResetAll the first one added restarts and the other
    // two stay off.
    engine::TweenAlpha* tweens[] = {&Tween(o), &Tween(o), &Tween(o)};
    o.AddComponent<ResetTweenOnEnable>().m_ResetAll = all;
    o.SetActive(true);
    EXPECT_TRUE(tweens[0]->Enabled());
    EXPECT_EQ(tweens[1]->Enabled(), all);
    EXPECT_EQ(tweens[2]->Enabled(), all);
  }
}

TEST_F(MenuWidgetsTest, SectorTargetsFollowTheAdvertsAvailabilityEverySecond) {
  auto& adverts = engine.CreateObject("Adverts").AddComponent<ScriptedAdverts>();
  adverts.available = false;
  engine::SceneObject& target = engine.CreateObject("Target");
  engine::SceneObject& holder = engine.CreateObject("Holder", nullptr, false);
  auto& widget = holder.AddComponent<DisableWithoutSector>();
  widget.m_Sector = PelkAdverts::AdSector::COIN_OFFER;
  // The null entry stands for an unassigned slot, which the pass has to skip.
  widget.m_TargetObjects = {&target, nullptr};
  holder.SetActive(true);
  // Already hidden without a frame having run: the first pass happens as the widget is enabled.
  EXPECT_FALSE(target.ActiveSelf());
  adverts.available = true;
  Steps(30);
  EXPECT_FALSE(target.ActiveSelf()) << "the next pass is a second later";
  // 30 and 35 frames make 65, about 1.08 s, so the second pass has run by now, while at 30 frames,
  // half a second, it had not.
  Steps(35);
  EXPECT_TRUE(target.ActiveSelf());
  EXPECT_EQ(adverts.asked.back(), PelkAdverts::AdSector::COIN_OFFER);
}

TEST_F(MenuWidgetsTest, TheVideoButtonFlashesWhileAVideoIsThereAndRestsAtTheTweensStart) {
  auto& adverts = engine.CreateObject("Adverts").AddComponent<ScriptedAdverts>();
  engine::SceneObject& button = engine.CreateObject("Video", nullptr, false);
  auto& sprite = button.AddComponent<engine::UISprite>();
  auto& tween = Tween(button);
  tween.SetStyle(engine::TweenStyle::PingPong);  // a flash never ends by itself
  auto& flash = button.AddComponent<FlashIfVideoAvailable>();
  flash.m_Tween = &tween;
  flash.m_SpriteTarget = &sprite;
  button.SetActive(true);
  EXPECT_TRUE(tween.Enabled());
  adverts.available = false;
  // About 2.1 s, long enough for the button to look at the availability again and find the video
  // gone.
  Steps(125);
  EXPECT_FALSE(tween.Enabled());
  // Stopping the tween alone would leave the alpha wherever the flash was. The sprite has to be
  // set to the tween's start value.
  EXPECT_FLOAT_EQ(sprite.Alpha(), 0.25f);
}

TEST_F(MenuWidgetsTest, FillScreenCoversTheCamerasViewJustBeyondItsNearPlane) {
  engine::SceneObject& cameraObject = engine.CreateObject("Camera");
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  camera.SetNearClip(0.3f);
  camera.SetFieldOfView(60);
  camera.SetAspect(16.0f / 9);
  engine::SceneObject& plane = engine.CreateObject("Plane");
  plane.AddComponent<FillScreen>().m_Camera = &camera;
  engine.Step();
  // The near clip of 0.3 plus 0.01, so the plane is not cut off by the near plane.
  const float d = 0.31f;
  // Half of the 60 degree field gives the tangent, and doubling covers the full height: 0.31 *
  // 0.577 * 2 is about 0.358, which divided by 10 is a scale of about 0.0358. The width is 16/9 of
  // that, about 0.0636.
  const float s = d * std::tan(30 * 3.14159265f / 180) * 2 / 10;
  const engine::Vector3 scale = plane.GetTransform().LocalScale();
  EXPECT_NEAR(scale.x, s * 16 / 9, 1e-5f);
  EXPECT_NEAR(scale.y, 1, 1e-6f);
  EXPECT_NEAR(scale.z, s, 1e-5f);
  EXPECT_NEAR(plane.GetTransform().Position().z, d, 1e-5f);
  // The plane's local y (its normal) lies along the view axis.
  EXPECT_NEAR(std::abs(plane.GetTransform().Up().z), 1, 1e-4f);
}

}  // namespace
