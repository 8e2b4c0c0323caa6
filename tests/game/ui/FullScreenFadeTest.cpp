// The black curtain on the fixed step: when a fade's callback runs, which
// callback a fade replacing another runs, the fallbacks without a curtain,
// and the time bases.

#include "game/ui/FullScreenFade.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Time.h"
#include "tests/game/ui/UITree.h"

namespace {

using engine::LogType;
using ui_testing::UITreeTest;

class FullScreenFadeTest : public UITreeTest {
 protected:
  FullScreenFadeTest() {
    MakeCurtain();
    Wake();
    StepPastFade();  // the start's fade-out
    // The tween's own end, as the frame it fell in.
    fade->m_AlphaTweener->AddOnFinished([this] { tweenEnds.push_back(engine.FrameCount()); });
  }

  engine::SceneObject& Overlay() { return fade->m_AlphaTweener->Owner(); }
  // A callback that writes the frame it ran in to `into`.
  UIAction Record(std::vector<int64_t>& into) {
    return [this, &into] { into.push_back(engine.FrameCount()); };
  }

  std::vector<int64_t> tweenEnds;
};

TEST_F(FullScreenFadeTest, TheCallbackRunsOnceOneFrameAfterTheTweensEnd) {
  std::vector<int64_t> in, out;
  controller->TriggerFadeIn(Record(in), false);
  EXPECT_TRUE(Active("FadePanel/Overlay"));
  EXPECT_TRUE(fade->FadeInProgress());
  EXPECT_EQ(fade->m_TargetSprite->GetColor().r, 0);
  StepPastFade();
  ASSERT_EQ(tweenEnds.size(), 1u);
  ASSERT_EQ(in.size(), 1u);
  EXPECT_EQ(in[0], tweenEnds[0] + 1);
  EXPECT_FALSE(fade->FadeInProgress());
  EXPECT_FLOAT_EQ(fade->m_TargetSprite->Alpha(), 1);

  // Out: the overlay is gone by the time the callback runs.
  bool overlayGone = false;
  controller->TriggerFadeOut(
      [&] {
        overlayGone = !Overlay().ActiveSelf();
        out.push_back(engine.FrameCount());
      },
      false);
  StepPastFade();
  Steps(30);
  ASSERT_EQ(tweenEnds.size(), 2u);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], tweenEnds[1] + 1);
  EXPECT_TRUE(overlayGone);
  EXPECT_EQ(in.size(), 1u) << "the first fade completes once";
  EXPECT_EQ(CountLines(LogType::Error), 0);
}

// A fade started while another runs, or in the frame between a tween's end
// and its completion, replaces it: only its own callback runs, once, after
// its own tween.
TEST_F(FullScreenFadeTest, AReplacingFadeRunsOnlyItsOwnCallbackAfterItsOwnTween) {
  struct Case {
    const char* name;
    bool waitForTheEnd;  // start the second fade in the gap frame
    bool secondIsOut;
  };
  for (Case c : {Case{"during the fade", false, false}, Case{"in the gap, in", true, false},
                 Case{"in the gap, out", true, true}}) {
    SCOPED_TRACE(c.name);
    tweenEnds.clear();
    std::vector<int64_t> first, second;
    controller->TriggerFadeIn(Record(first), false);
    if (c.waitForTheEnd) {
      ASSERT_TRUE(StepUntil([&] { return !tweenEnds.empty(); }, 60));
    } else {
      Steps(5);
    }
    const int64_t startedAt = engine.FrameCount();
    if (c.secondIsOut)
      controller->TriggerFadeOut(Record(second), false);
    else
      controller->TriggerFadeIn(Record(second), false);
    StepPastFade();
    Steps(10);
    EXPECT_TRUE(first.empty());
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0], tweenEnds.back() + 1);
    EXPECT_GE(second[0] - startedAt, int64_t(ui_testing::kFadeSeconds * 60));
    // Back to black for the next case.
    controller->TriggerFadeIn({}, true);
    StepPastFade();
  }
}

TEST_F(FullScreenFadeTest, AGameTimeFadeStandsStillAtTimeScaleZeroAndAnUnscaledOneCompletes) {
  engine.GetTime().timeScale = 0;
  for (bool unscaled : {false, true}) {
    SCOPED_TRACE(unscaled);
    std::vector<int64_t> done;
    controller->TriggerFadeIn(Record(done), unscaled);
    Steps(120);
    EXPECT_EQ(done.size(), unscaled ? 1u : 0u);
    EXPECT_EQ(fade->FadeInProgress(), !unscaled);
  }
}

TEST_F(FullScreenFadeTest, ATweenSwitchedOffMidFadeRunsOnAndCompletesOnce) {
  std::vector<int64_t> done;
  controller->TriggerFadeIn(Record(done), false);
  Steps(3);
  fade->m_AlphaTweener->SetEnabled(false);
  engine.Step();
  EXPECT_TRUE(fade->m_AlphaTweener->Enabled());
  StepPastFade();
  Steps(30);
  EXPECT_EQ(done.size(), 1u);
  EXPECT_EQ(tweenEnds.size(), 1u);
}

TEST_F(FullScreenFadeTest, ACallbackWhoseOwnerIsGoneIsSkipped) {
  engine::SceneObject& menu = MakeObject("Menu");
  int calls = 0;
  controller->TriggerFadeIn(UIAction([&] { ++calls; }, &menu), false);
  engine.Destroy(menu);
  StepPastFade();
  EXPECT_EQ(calls, 0);
}

TEST_F(UITreeTest, WithoutACurtainTheCallbackRunsBeforeTheFadeReturns) {
  // Registered but without its fade: one error, then at once as well.
  MakePanel("FadePanel");
  Wake();
  for (bool in : {true, false}) {
    int calls = 0;
    if (in)
      controller->TriggerFadeIn([&] { ++calls; }, false);
    else
      controller->TriggerFadeOut([&] { ++calls; }, false);
    EXPECT_EQ(calls, 1) << in;
  }
  EXPECT_EQ(CountLines(LogType::Error, "FadePanel has no FullScreenFade"), 2);
}

TEST(FullScreenFadeFallback, WithNoCurtainAndNoFadePanelTheCallbackRunsAtOnce) {
  engine::Engine e;
  engine::SceneObject& root = e.CreateObject("UI Root");
  UIController& ui =
      e.CreateObject("Controller", &root.GetTransform()).AddComponent<UIController>();
  int calls = 0;
  ui.TriggerFadeIn([&] { ++calls; }, false);
  EXPECT_EQ(calls, 1);
  ui.TriggerFadeOut([&] { ++calls; }, true);
  EXPECT_EQ(calls, 2);
}

// The curtain wakes before the registry hides it, so the start can fade it
// away (in game time); a curtain still asleep is woken by its panel.
TEST_F(UITreeTest, TheStartShowsTheMainMenuAndTakesTheCurtainAway) {
  MakeCurtain();
  engine::SceneObject& menu = MakePanel("MainMenu");
  Wake();
  EXPECT_FALSE(menu.ActiveSelf());
  EXPECT_FALSE(Active("FadePanel"));
  engine.Step();
  EXPECT_TRUE(menu.ActiveSelf());
  EXPECT_TRUE(Active("FadePanel/Overlay"));
  EXPECT_FALSE(fade->m_AlphaTweener->IgnoreTimeScale());
  StepPastFade();
  EXPECT_FALSE(Active("FadePanel/Overlay"));
  EXPECT_TRUE(Active("FadePanel"));
  EXPECT_EQ(CountLines(LogType::Info, "[UI]DisplayPanel MainMenu = True"), 1);
}

}  // namespace
