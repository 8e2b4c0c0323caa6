// The on/off switch: a value set from code changes the look and runs the
// change handler within the call (also on an inactive switch), and a release
// half way snaps to on over 0.125 s of unscaled time.

#include "game/ui/widgets/PelkToggle.h"

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/ui/UIService.h"
#include "engine/ui/Widget.h"
#include "tests/engine/EngineTest.h"

namespace {

// Builds a switch from a 100 by 30 slider and four bare objects for its thumbs and decorations,
// and records the look whenever the change handler runs. As the handler stores Look() at the
// moment it is called, a recorded string proves both that it ran and that the parts had changed by
// then. The switch is wired while inactive, and each test activates it when it needs it awake. The
// second test then stops scaled time and steps the engine until the handler reports the end of the
// snap.
class PelkToggleTest : public engine::testing::EngineTest {
 protected:
  PelkToggleTest() {
    engine::SceneObject& o = engine.CreateObject("Toggle", nullptr, false);
    engine::SceneObject& track = engine.CreateObject("Slider", &o.GetTransform());
    track.AddComponent<engine::Widget>().SetSize(100, 30);
    slider = &track.AddComponent<engine::Slider>();
    toggle = &o.AddComponent<PelkToggle>();
    toggle->m_Slider = slider;
    auto part = [&](const char* name) {
      return engine::Ref<engine::SceneObject>(&engine.CreateObject(name, &o.GetTransform()));
    };
    toggle->m_ActiveThumb = part("ActiveThumb");
    toggle->m_InactiveThumb = part("InactiveThumb");
    toggle->m_ActiveDecoration = part("ActiveDecoration");
    toggle->m_InactiveDecoration = part("InactiveDecoration");
    toggle->m_OnChanged.Append([this] { changes.push_back(Look()); });
  }

  // "thumb on/off, decoration on/off/none".
  std::string Look() const {
    const bool activeDeco = toggle->m_ActiveDecoration->ActiveSelf();
    const bool inactiveDeco = toggle->m_InactiveDecoration->ActiveSelf();
    // Thumbs that are both on or both off add a remark, so a half-made change can't equal an
    // expected string. If both decorations are on, the active one is named.
    return std::string(toggle->m_ActiveThumb->ActiveSelf() ? "thumb on" : "thumb off") +
           (toggle->m_InactiveThumb->ActiveSelf() == toggle->m_ActiveThumb->ActiveSelf()
                ? " (both thumbs alike)"
                : "") +
           (activeDeco     ? ", decoration on"
            : inactiveDeco ? ", decoration off"
                           : ", no decoration");
  }

  engine::Slider* slider;
  PelkToggle* toggle;
  std::vector<std::string> changes;
};

TEST_F(PelkToggleTest, SettingTheValueChangesTheLookAndRunsTheHandlerWithinTheSet) {
  toggle->value(true);  // inactive: no routine could start
  EXPECT_EQ(changes, std::vector<std::string>{"thumb on, decoration on"});
  EXPECT_TRUE(toggle->value());
  EXPECT_EQ(slider->Value(), 1);

  toggle->Owner().SetActive(true);
  toggle->value(false);
  EXPECT_EQ(changes.back(), "thumb off, decoration off");
  EXPECT_FALSE(toggle->value());
  toggle->value(false);
  // One set before the activation and two after it make three, so the repeated false counts and
  // waking adds nothing.
  EXPECT_EQ(changes.size(), 3u) << "every set runs the handler";
  EXPECT_EQ(CountLines(engine::LogType::Error), 0);
}

TEST_F(PelkToggleTest, AReleaseHalfWaySnapsOnOverAnEighthOfASecondOfUnscaledTime) {
  toggle->Owner().SetActive(true);
  toggle->value(false);
  // Drops the record of the set above, so that the first entry from here on marks the end of the
  // snap.
  changes.clear();
  engine::Time::SetTimeScale(0);
  slider->SetValue(0.5f);
  engine.Service<engine::UIService>().SendDragEnd(slider->Owner());
  // At the release neither decoration shows and the handler has not run; both wait for the end of
  // the snap.
  EXPECT_EQ(Look(), "thumb on, no decoration") << "the thumbs follow at once";
  EXPECT_TRUE(changes.empty());

  const double start = engine.GetTime().unscaledTime;
  // The limit of one second ends the loop if the handler never runs; the checks below then fail.
  while (changes.empty() && engine.GetTime().unscaledTime - start < 1) {
    // Looked at only up to 0.1 s, well clear of the frame near 0.125 s in which the slider may
    // reach 1.
    if (engine.GetTime().unscaledTime - start < 0.1) {
      EXPECT_LT(slider->Value(), 1);
    }
    engine.Step();
  }
  // Within a frame or two of 0.125 s: the run's first step is in the call.
  const double took = engine.GetTime().unscaledTime - start;
  // With 60 frames a second the bounds are about 0.108 s and 0.158 s.
  EXPECT_GE(took, 0.125 - 1.0 / 60 - 1e-6);
  EXPECT_LE(took, 0.125 + 2.0 / 60 + 1e-6);
  EXPECT_EQ(changes, std::vector<std::string>{"thumb on, decoration on"});
  EXPECT_EQ(slider->Value(), 1);
  engine::Time::SetTimeScale(1);
}

}  // namespace
