// The HUD as the game scene ships it: every reference of the HUD, the tutorial overlay and the
// splash is set, the panels are registered, and every button, tilt button and tween end is
// bound to its handler.

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "engine/core/Engine.h"
#include "engine/io/Prefs.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventListener.h"
#include "engine/ui/UIService.h"
#include "game/ui/UIController.h"
#include "game/ui/hud/GameHUD.h"
#include "game/ui/hud/InGameSplashEffect.h"
#include "game/ui/hud/TutorialPanel.h"

namespace {

namespace fs = std::filesystem;

// Loads the shipped "scene" and checks the wiring that is stored in it as data, where a mistake
// would not stop the code from compiling. Components are reached through the UI controller's
// registered panels, because the HUD has no instance before its first show. Handlers are stored as
// a target and a method name, and Bound looks for a pair in which both match, so a renamed handler
// method has to be renamed in the scene too. The first two tests read the loaded scene without
// stepping it; the last two run frames to see the splash and the tilt hint move.
bool Bound(const engine::UIHandlerList& list, const engine::Behaviour* target,
           const std::string& method) {
  for (size_t i = 0; i < list.Size(); ++i)
    if (list.At(i).target.Get() == target && list.At(i).method == method) return true;
  return false;
}

// Each test builds its own engine and loads the scene afresh. The data directory is emptied first
// and the engine pointed at it before loading, so no saved profile affects the result. The
// controller is available straight after loading, without a step.
class ShippedHudTest : public ::testing::Test {
 protected:
  ShippedHudTest()
      : dir(fs::temp_directory_path() / ("pelk-shipped-hud-" + std::to_string(::getpid()))),
        engine(engine::EngineConfig{.seed = 5}) {
    fs::remove_all(dir);
    engine.Service<engine::PrefsService>().SetDataDirectory(dir);
    EXPECT_TRUE(engine.LoadScene("scene"));
    ui = UIController::Instance();
  }
  ~ShippedHudTest() override { fs::remove_all(dir); }

  // Finds the component through the registry, which also works while the panel is inactive. Gives
  // null when the controller, the panel or the component is absent, so callers assert on the
  // result before using it.
  template <class T>
  T* OnPanel(const char* name) {
    engine::Ref<engine::Panel> panel = ui ? ui->GetPanel(name) : nullptr;
    return panel ? panel->GetComponent<T>() : nullptr;
  }

  fs::path dir;
  engine::Engine engine;
  engine::Ref<UIController> ui;
};

TEST_F(ShippedHudTest, EveryReferenceIsSet) {
  ASSERT_TRUE(ui);
  for (const char* name : {"GameHUD", "PausePanel", "LifeRestoredPanel", "OutOfEnergyPanel",
                           "PitStopPanel", "DeathAnimPanel", "TutorialPanel", "SplashEffect"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(ui->GetPanel(name));
    // Registered but closed: these panels must not be showing right after the scene has loaded.
    EXPECT_FALSE(ui->PanelIsOpen(name));
  }
  GameHUD* hud = OnPanel<GameHUD>("GameHUD");
  ASSERT_TRUE(hud);
  EXPECT_FALSE(GameHUD::Instance()) << "the HUD wakes at its first show";
  const GameHUD& h = *hud;
  // Turns the references into a list of flags so that one loop can check them. A failure prints
  // the position counted from 0: "reference 8" is m_WhiteFade. The list is kept by hand, so a new
  // reference in GameHUD is covered once it is added here.
  const bool refs[] = {bool(h.m_Meters),
                       bool(h.m_Coins),
                       bool(h.m_RemainingFreeBoostM),
                       bool(h.m_BatteryTimerLabel),
                       bool(h.m_ExtraBatteryLabel),
                       bool(h.m_RefillCurrentGoldLabel),
                       bool(h.m_RefillButtonText),
                       bool(h.m_CoinScale),
                       bool(h.m_WhiteFade),
                       bool(h.m_RedCarToken),
                       bool(h.m_YellowCarToken),
                       bool(h.m_GreenCarToken),
                       bool(h.m_GreenPelklingToken),
                       bool(h.m_RedPelklingToken),
                       bool(h.m_BluePelklingToken),
                       bool(h.m_RedTick),
                       bool(h.m_ExtraBattery),
                       bool(h.m_EmergencyRefillButton),
                       bool(h.m_EmergencyRefillBoxCollider),
                       bool(h.m_PitstopRefillButton),
                       bool(h.m_PitstopRefillBoxCollider),
                       bool(h.m_PitstopGoButton),
                       bool(h.m_PitstopGoBoxCollider),
                       bool(h.m_BatteryGlow),
                       bool(h.m_RocketIcon),
                       bool(h.m_SuperRocketIcon),
                       bool(h.m_HeliIcon),
                       bool(h.m_RocketIconIcon),
                       bool(h.m_SuperRocketIconIcon),
                       bool(h.m_PopupText),
                       bool(h.m_PopTextAnim),
                       bool(h.m_WhitePopupText),
                       bool(h.m_WhitePopTextAnim),
                       bool(h.m_ReadySteadyText),
                       bool(h.m_ReadySteadyAnim),
                       bool(h.m_ProgBarGO),
                       bool(h.m_ProgBar),
                       bool(h.m_StartRocketIcons),
                       bool(h.m_VideoRocketIcons),
                       bool(h.m_DebugLabels),
                       bool(h.m_SpeedLabel),
                       bool(h.m_DeltaSpeedLabel),
                       bool(h.m_SceneModLabel),
                       bool(h.TiltButtons)};
  for (size_t i = 0; i < std::size(refs); ++i) EXPECT_TRUE(refs[i]) << "reference " << i;
  // Ten segments of ten units each, as SetBatteryLevel lights them; the size is asserted before
  // the entries are looked at.
  ASSERT_EQ(h.m_BatterySegments.size(), 10u);
  for (const auto& segment : h.m_BatterySegments) EXPECT_TRUE(segment);
  EXPECT_EQ(h.m_BatteryCols.size(), 2u);
  // One icon for each car number from 1 to 5.
  ASSERT_EQ(h.m_CarIcons.size(), 5u);
  for (const auto& car : h.m_CarIcons) EXPECT_TRUE(car);
  ASSERT_FALSE(h.m_HidableElements.empty());
  for (const auto& element : h.m_HidableElements) EXPECT_TRUE(element);
  // The countdown plays while the game stands still; the pop-ups stand still with it.
  EXPECT_TRUE(h.m_ReadySteadyAnim->IgnoreTimeScale());
  EXPECT_FALSE(h.m_PopTextAnim->IgnoreTimeScale());
  EXPECT_FALSE(h.m_WhitePopTextAnim->IgnoreTimeScale());
  // The end of each text's tween calls its own handler. The three must not be mixed up, since
  // gold, white and countdown texts have separate queues.
  EXPECT_TRUE(Bound(h.m_PopTextAnim->OnFinished(), hud, "OnTextFadeEnd"));
  EXPECT_TRUE(Bound(h.m_WhitePopTextAnim->OnFinished(), hud, "OnWhiteTextFadeEnd"));
  EXPECT_TRUE(Bound(h.m_ReadySteadyAnim->OnFinished(), hud, "OnReadySteadyFadeEnd"));

  TutorialPanel* tutorial = OnPanel<TutorialPanel>("TutorialPanel");
  ASSERT_TRUE(tutorial);
  // Each arrow pairs an alpha tween with a position tween. The end handler is looked for on the
  // alpha tween, which is the one that reports the arrow as done.
  const struct {
    engine::Ref<engine::Tween> alpha, position;
    const char* end;
  } arrows[] = {
      {tutorial->m_LArrowTweenInOut, tutorial->m_LArrowTweenPos, "OnLArrowTweenComplete"},
      {tutorial->m_RArrowTweenInOut, tutorial->m_RArrowTweenPos, "OnRArrowTweenComplete"},
      {tutorial->m_UArrowTweenInOut, tutorial->m_UArrowTweenPos, "OnUArrowTweenComplete"},
      {tutorial->m_DArrowTweenInOut, tutorial->m_DArrowTweenPos, "OnDArrowTweenComplete"}};
  for (const auto& a : arrows) {
    SCOPED_TRACE(a.end);
    ASSERT_TRUE(a.alpha && a.position);
    EXPECT_TRUE(Bound(a.alpha->OnFinished(), tutorial, a.end));
  }
  ASSERT_TRUE(tutorial->m_DeviceTilty);
  // Exactly one tween may sit on the tilt picture's object.
  EXPECT_TRUE(engine::Tween::FindAll<engine::Tween>(tutorial->m_DeviceTilty->Owner()).size() == 1);

  InGameSplashEffect* splash = OnPanel<InGameSplashEffect>("SplashEffect");
  ASSERT_TRUE(splash);
  // The three are asserted together because the next line goes through m_AlphaTween.
  ASSERT_TRUE(splash->m_Snow && splash->m_Water && splash->m_AlphaTween);
  // This binding is what closes the splash; without it the panel would stay open after the fade.
  EXPECT_TRUE(Bound(splash->m_AlphaTween->OnFinished(), splash, "Hide"));
}

TEST_F(ShippedHudTest, EveryButtonIsBoundToItsHandler) {
  ASSERT_TRUE(ui);
  GameHUD* hud = OnPanel<GameHUD>("GameHUD");
  ASSERT_TRUE(hud);
  // Pairs a path below "UI Root" with the HUD method that its click must name. Car1 and Car5, the
  // two ends of the car row, share PressedCar.
  const struct {
    const char* path;
    const char* handler;
  } buttons[] = {
      {"GameHUD/Pause", "PausePressed"},
      {"GameHUD/Powerups/Car1", "PressedCar"},
      {"GameHUD/Powerups/Car5", "PressedCar"},
      {"GameHUD/Powerups/Rocket", "PressedRocket"},
      {"GameHUD/Powerups/SuperRocket", "PressedSuperRocket"},
      {"GameHUD/Powerups/Copter", "PressedHeli"},
      {"GameHUD/StartBoost", "WatchVideoRocketPress"},
      {"PausePanel/Continue", "ContinuePressed"},
      {"PausePanel/Quit", "QuitPressed"},
      {"PausePanel/Restart", "RestartPressed"},
      {"LifeRestoredPanel/SaveMe", "DeathCamPressed"},
      {"LifeRestoredPanel/Close", "DeathCrossClosePressed"},
      {"OutOfEnergyPanel/Refill", "OutOfEnergyRefill"},
      {"OutOfEnergyPanel/Cross", "OutOfEnergyCross"},
      {"PitStopPanel/Refill", "PitStopRefill"},
      {"PitStopPanel/Go", "PitStopGo"},
  };
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.path);
    engine::SceneObject* object = engine::UI::FindByPath(std::string("UI Root/") + b.path);
    // Fatal on purpose: the object is dereferenced on the next line, and the trace names the path
    // that failed.
    ASSERT_TRUE(object);
    engine::Button* button = object->GetComponent<engine::Button>();
    // A button also needs a collider as its touch area; a handler alone would not make it respond
    // to a tap.
    ASSERT_TRUE(button && object->GetComponent<engine::BoxCollider>());
    EXPECT_TRUE(Bound(button->ClickHandlers(), hud, b.handler));
  }
  // The refill buttons' touch areas are the ones the HUD dims.
  EXPECT_EQ(hud->m_EmergencyRefillBoxCollider.Get(),
            engine::UI::FindByPath("UI Root/OutOfEnergyPanel/Refill")
                ->GetComponent<engine::BoxCollider>());
  // Compares the collider objects themselves. A reference to some other button's collider would
  // pass a test for null, but switching it off would leave this button open to touch.
  EXPECT_EQ(
      hud->m_PitstopRefillBoxCollider.Get(),
      engine::UI::FindByPath("UI Root/PitStopPanel/Refill")->GetComponent<engine::BoxCollider>());

  // The tilt buttons act while held, so they use an EventListener with separate press and release
  // lists. With the release unbound, the tilt set by the press would not go back to 0.
  const struct {
    const char* path;
    const char* press;
    const char* release;
  } tilts[] = {{"GameHUD/TiltButtons/TiltLeft", "TiltLeftPressed", "TiltLeftReleased"},
               {"GameHUD/TiltButtons/TiltRight", "TiltRightPressed", "TiltRightReleased"}};
  for (const auto& t : tilts) {
    SCOPED_TRACE(t.path);
    engine::SceneObject* object = engine::UI::FindByPath(std::string("UI Root/") + t.path);
    ASSERT_TRUE(object);
    engine::EventListener* listener = object->GetComponent<engine::EventListener>();
    ASSERT_TRUE(listener);
    EXPECT_TRUE(Bound(listener->PressHandlers(), hud, t.press));
    EXPECT_TRUE(Bound(listener->ReleaseHandlers(), hud, t.release));
  }
}

// The splash lies on a panel that the registry keeps inactive: a trigger activates it, shows
// the water outside the ice world, and the end of its fade hides it again.
TEST_F(ShippedHudTest, SplashShowsOnItsInactivePanelAndHidesAtTheEndOfItsFade) {
  ASSERT_TRUE(ui);
  InGameSplashEffect* splash = OnPanel<InGameSplashEffect>("SplashEffect");
  ASSERT_TRUE(splash);
  // A static call made before the splash has woken, so it has to find its panel through the
  // controller and open it.
  InGameSplashEffect::Trigger();
  EXPECT_TRUE(ui->PanelIsOpen("SplashEffect"));
  EXPECT_TRUE(splash->m_Water->ActiveSelf());
  EXPECT_FALSE(splash->m_Snow->ActiveSelf());
  EXPECT_TRUE(splash->m_AlphaTween->Enabled());
  // Runs until the fade closes the panel, for at most four seconds; if the end never comes, the
  // check after the loop fails.
  for (int i = 0; i < 240 && ui->PanelIsOpen("SplashEffect"); ++i) engine.Step();
  EXPECT_FALSE(ui->PanelIsOpen("SplashEffect"));
  // Again, now through the woken instance.
  ASSERT_TRUE(InGameSplashEffect::Instance());
  InGameSplashEffect::Trigger();
  EXPECT_TRUE(ui->PanelIsOpen("SplashEffect"));
  // The tween has already finished once, so the second trigger must start it again; otherwise the
  // splash would stay on screen with nothing to hide it.
  EXPECT_TRUE(splash->m_AlphaTween->Enabled());
}

// The tilt hint turns a degree a frame to its target and stops there, across 0 as well.
TEST_F(ShippedHudTest, TiltHintTurnsToItsTargetAndBackAcrossZero) {
  ASSERT_TRUE(ui);
  ui->DisplayPanel("TutorialPanel", true);
  TutorialPanel* tutorial = OnPanel<TutorialPanel>("TutorialPanel");
  ASSERT_TRUE(tutorial && tutorial->m_TiltyTrans);
  // Brings the angle into the range from 0 up to 360, as fmod keeps the sign: -20 becomes 340.
  auto angle = [&] {
    float z = std::fmod(tutorial->m_TiltyTrans->LocalEulerAngles().z, 360.0f);
    return z < 0 ? z + 360 : z;
  };
  // Measures the shorter way round the circle. For 359.95 and 0 the plain difference is 359.95,
  // but 360 less that is 0.05, which lies within the 0.11 allowed.
  auto near = [](float a, float b) {
    const float d = std::fmod(std::fabs(a - b), 360.0f);
    return std::min(d, 360 - d) <= 0.11f;
  };
  // The target is 20 degrees below 0, read as 340.
  tutorial->TiltRight();
  EXPECT_TRUE(tutorial->m_DeviceTilty->Owner().ActiveSelf());
  // Twenty frames reach the target at a degree a frame; the other ten show that the hint stops
  // there and does not run past it.
  for (int i = 0; i < 30; ++i) engine.Step();
  EXPECT_TRUE(near(angle(), 340)) << angle();
  tutorial->TiltNeutral();
  // From 340 the short way to 0 takes 20 frames, while the long way would take 340. Being there
  // after 60 shows that the turn crosses the wrap.
  for (int i = 0; i < 60; ++i) engine.Step();
  EXPECT_TRUE(near(angle(), 0)) << angle();
  tutorial->TiltLeft();
  for (int i = 0; i < 40; ++i) engine.Step();
  EXPECT_TRUE(near(angle(), 20)) << angle();
  // Hiding also turns the picture back to 0 first, from 20 this time, and the object is found
  // switched off once the 60 frames have run.
  tutorial->HideTilt();
  for (int i = 0; i < 60; ++i) engine.Step();
  EXPECT_TRUE(near(angle(), 0)) << angle();
  EXPECT_FALSE(tutorial->TiltActive());
  EXPECT_FALSE(tutorial->m_DeviceTilty->Owner().ActiveSelf());
}

}  // namespace
