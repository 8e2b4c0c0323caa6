// The clipped bar at time scale 0 (it runs on unscaled time): runs over a
// duration, values set for the next frame, the instant reset, a run towards
// the value already shown, depths, and a bar inside a registered panel.

#include "game/ui/widgets/ClippedProgressBar.h"

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "tests/game/ui/UITree.h"

namespace {

// Drives a bar through an engine stepped by hand and reads the result from two places: the bar's
// own value and the width of its panel's clip rectangle. MakeBar assembles the objects, the
// fixture's constructor stops scaled time, and the tests then alternate calls on the bar with
// steps of the engine. A check straight after a call sees what the call did by itself, a check
// after a step sees the frame's update.
constexpr int kWidth = 200;

// The bar: a widget with the clipping panel of its fill below it.
ClippedProgressBar& MakeBar(engine::Engine& engine, engine::Transform* parent = nullptr) {
  // Made inactive so that both panel fields are set before the SetActive(true) below lets the bar
  // wake.
  engine::SceneObject& o = engine.CreateObject("Bar", parent, false);
  o.AddComponent<engine::Widget>().SetSize(kWidth, 20);
  engine::SceneObject& fill = engine.CreateObject("Fill", &o.GetTransform());
  auto& bar = o.AddComponent<ClippedProgressBar>();
  bar.m_ClippingPanel = &fill.AddComponent<engine::ClippingPanel>();
  engine::SceneObject& frame = engine.CreateObject("Frame", &o.GetTransform());
  bar.m_NonClippingPanel = &frame.AddComponent<engine::Panel>();
  o.SetActive(true);
  return bar;
}

class ClippedProgressBarTest : public engine::testing::EngineTest {
 protected:
  ClippedProgressBarTest() : bar(MakeBar(engine)) { engine::Time::SetTimeScale(0); }

  // How far the clip's right edge sits inside the widget's.
  int RightInset() const { return kWidth - int(bar.m_ClippingPanel->ClipRect().width); }
  // The cast drops the fraction: a value of 0.333 hides 0.667 * 200 = 133.4 units, which gives
  // 133.
  static int InsetFor(float shown) { return int((1 - shown) * float(kWidth)); }

  // Steps until the unscaled clock has moved by the seconds.
  void StepSeconds(double seconds) {
    // The small slack keeps rounding in the summed frame times from costing one more step.
    const double end = engine.GetTime().unscaledTime + seconds - 1e-9;
    while (engine.GetTime().unscaledTime < end) engine.Step();
  }

  ClippedProgressBar& bar;
};

TEST_F(ClippedProgressBarTest, WakeClipsHardToTheWholeBar) {
  EXPECT_TRUE(bar.m_ClippingPanel->SoftClip());
  EXPECT_EQ(bar.m_ClippingPanel->Softness(), engine::Vector2(0, 0));
  EXPECT_EQ(RightInset(), 0);
  // The rectangle is measured from the widget's centre, so the left edge of 200 units is at -100.
  EXPECT_EQ(bar.m_ClippingPanel->ClipRect().x, -kWidth / 2);
}

TEST_F(ClippedProgressBarTest, SetValueFillsOverItsDurationOfUnscaledTime) {
  bar.SetValue(1, 0.5f);
  EXPECT_EQ(bar.value(), 0) << "the call shows the old value";
  // The clip moves within the call too: the inset was 0 after waking and is the full 200 before
  // any step.
  EXPECT_EQ(RightInset(), kWidth);
  EXPECT_TRUE(bar.IsAnimating());

  StepSeconds(0.25);
  EXPECT_NEAR(bar.value(), 0.5f, 1e-4);
  EXPECT_EQ(RightInset(), InsetFor(bar.value())) << "whole units, the fraction dropped";
  EXPECT_TRUE(bar.IsAnimating());

  StepSeconds(0.25);
  EXPECT_EQ(bar.value(), 1);
  EXPECT_EQ(RightInset(), 0);
  EXPECT_FALSE(bar.IsAnimating());

  bar.SetValue(0.5f, 0.5f);  // from the value shown at the call
  StepSeconds(0.25);
  // Half way from 1 to 0.5 is 0.75; a run that started from 0 would read 0.25 here.
  EXPECT_NEAR(bar.value(), 0.75f, 1e-4);
}

TEST_F(ClippedProgressBarTest, AValueSetIsShownFromTheNextFrame) {
  bar.SetValue(1, 0.5f);
  StepSeconds(0.5);
  bar.value(0.3f);
  EXPECT_EQ(bar.value(), 1);
  EXPECT_EQ(RightInset(), 0) << "unchanged within the call";
  engine.Step();
  EXPECT_EQ(bar.value(), 0.3f);
  EXPECT_EQ(RightInset(), InsetFor(0.3f));

  bar.value(7);  // clamped
  engine.Step();
  EXPECT_EQ(bar.value(), 1);
}

TEST_F(ClippedProgressBarTest, SetValueZeroOverZeroEmptiesTheBarAtOnce) {
  bar.SetValue(1, 0.5f);
  StepSeconds(0.25);
  // Called half way through a run, so it has to stop that run as well as empty the bar.
  bar.SetValue(0, 0);
  EXPECT_EQ(bar.value(), 0);
  EXPECT_EQ(RightInset(), kWidth);
  EXPECT_FALSE(bar.IsAnimating());
  EXPECT_EQ(bar.m_Value, 0);
  EXPECT_EQ(bar.m_AnimationDuration, 0);
  EXPECT_EQ(bar.m_PreAnimationValue, 0);
  // One more frame shows that nothing of the stopped run moves the clip again.
  engine.Step();
  EXPECT_EQ(RightInset(), kWidth);
}

TEST_F(ClippedProgressBarTest, ARunTowardsTheValueShownStillEndsAfterItsDuration) {
  bar.SetValue(0.6f, 0.1f);
  StepSeconds(0.2);
  ASSERT_FALSE(bar.IsAnimating());
  bar.SetValue(0.6f, 0.5f);
  EXPECT_TRUE(bar.IsAnimating());
  // 0.4 s of the 0.5 s run, so it must still count as running although the value has nowhere to
  // go.
  StepSeconds(0.4);
  EXPECT_TRUE(bar.IsAnimating());
  StepSeconds(0.1);
  EXPECT_FALSE(bar.IsAnimating()) << "a wait on the bar would hang otherwise";
  EXPECT_EQ(bar.value(), 0.6f);
}

TEST_F(ClippedProgressBarTest, ForceAnimationEndAndDepth) {
  bar.SetValue(0.8f, 2);
  // No step is taken after this, so value and clip must reach the target inside the call, 2 s
  // early.
  bar.ForceAnimationEnd();
  EXPECT_EQ(bar.value(), 0.8f);
  EXPECT_EQ(RightInset(), InsetFor(0.8f));
  EXPECT_FALSE(bar.IsAnimating());

  bar.SetDepth(7);
  EXPECT_EQ(bar.m_ClippingPanel->Depth(), 7);
  // The frame's panel gets the depth after the fill's, 8 for 7, which draws it above the fill.
  EXPECT_EQ(bar.m_NonClippingPanel->Depth(), 8);
}

class BarInPanelTest : public ui_testing::UITreeTest {};

TEST_F(BarInPanelTest, NothingOfABarInsideARegisteredPanelIsRegisteredOrHidden) {
  engine::SceneObject& hud = MakePanel("GameHUD");
  ClippedProgressBar& bar = MakeBar(engine, &hud.GetTransform());
  Wake();
  EXPECT_TRUE(controller->GetPanel("GameHUD"));
  // The bar's clipping panel sits on the object named Fill, so a lookup by that name must find
  // nothing.
  EXPECT_FALSE(controller->GetPanel("Fill"));
  EXPECT_TRUE(bar.m_ClippingPanel->Owner().ActiveSelf());
  EXPECT_TRUE(bar.Owner().ActiveSelf());
}

}  // namespace
