// The summer and ice worlds and the tutorial's hooks, on the shipped game scene with its
// real HUD, curtain and track.

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/io/Prefs.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "game/gameplay/generator/Generator.h"
#include "game/gameplay/player/PlayerController.h"
#include "game/profile/User.h"
#include "game/ui/FullScreenFade.h"
#include "game/ui/UIController.h"
#include "game/ui/hud/GameHUD.h"
#include "game/ui/hud/TutorialPanel.h"
#include "gtest/gtest.h"

namespace {

namespace fs = std::filesystem;
using DuskNetClient::PelkCartRally::StoreItems::SurfboardUpgrade;
using Arrow = TutorialPanel::Arrow;

// Puts each test into a live run on the loaded scene: the constructor loads it, starts the
// generator and the player and steps one frame. The tests then write the player's and generator's
// fields directly, call one entry point and read the result back, so a test states its own
// starting values instead of playing up to them.
class PlayerWorlds : public ::testing::Test {
 protected:
  // The process id and the test's name go into the directory name, so tests running side by side
  // do not share a profile store.
  PlayerWorlds()
      : dir(fs::temp_directory_path() /
            ("pelk-worlds-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name())),
        engine(engine::EngineConfig{.fixedStep = 1.0 / 60, .seed = 5}) {
    // Leftovers go before the prefs service is pointed at the directory, so no stored profile from
    // an earlier run can colour this one.
    fs::remove_all(dir);
    engine.Service<engine::PrefsService>().SetDataDirectory(dir);
    // Subscribed before the scene loads, so errors logged during loading are collected as well.
    engine.Logs().Subscribe([this](const engine::LogLine& l) {
      // The menu's figure names every load it makes on the error channel.
      if (l.text.starts_with("MenuAnims/")) return;
      if (l.type == engine::LogType::Error) errors.push_back(l.text);
    });
    user = &engine.CreateObject("Profile").AddComponent<User>();
    EXPECT_TRUE(engine.LoadScene("scene"));
    player = PlayerController::Instance().Get();
    generator = Generator::Instance().Get();
    // Answered before StartGenerator is called, so the hook already says no when the run is set
    // up.
    Generator::Hooks().GetShowTutorial = [] { return false; };
    UIController::Instance()->DisplayPanel("GameHUD", true);
    hud = GameHUD::Instance().Get();
    player->SetEnabled(true);
    generator->SetEnabled(true);
    // The order is reset, generator, player. The generator is started with the player's
    // environment controller, and the last test repeats the same three calls when it begins a new
    // run.
    player->ResetPlayer();
    generator->StartGenerator(player->environmentController());
    player->StartPlayer();
    engine.Step();
  }
  ~PlayerWorlds() override { fs::remove_all(dir); }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine.Step();
  }
  // Steps until the condition holds, at most two seconds.
  bool StepUntil(const std::function<bool()>& done) {
    // 120 frames of 1/60 s make the two seconds. The condition is tested before each step, so one
    // that already holds costs no frame, and once more at the end, so one met by the last step
    // still counts.
    for (int i = 0; i < 120 && !done(); ++i) engine.Step();
    return done();
  }
  TrolleyState::Family Family() const { return player->currentState()->family(); }

  // Null when the UI controller hands back no panel. ArrowTween reads straight through the result,
  // so its callers need the panel to be in the scene.
  TutorialPanel* Tutorial() const {
    engine::Ref<engine::Panel> panel = UIController::Instance()->GetPanel("TutorialPanel");
    return panel ? panel->GetComponent<TutorialPanel>() : nullptr;
  }
  engine::Ref<engine::Tween> ArrowTween(Arrow arrow) const {
    TutorialPanel* t = Tutorial();
    switch (arrow) {
      case Arrow::Left:
        return t->m_LArrowTweenInOut;
      case Arrow::Right:
        return t->m_RArrowTweenInOut;
      case Arrow::Up:
        return t->m_UArrowTweenInOut;
      case Arrow::Down:
        return t->m_DArrowTweenInOut;
    }
    // Reached only by a value outside the four arrows, which gets an empty reference.
    return {};
  }
  std::string WhiteText() const { return hud->m_WhitePopupText->Text(); }
  // Clears what the HUD shows, so the next call's prompt is the only one.
  void ClearPrompts() {
    hud->m_WhitePopupText->SetText("");
    // An arrow counts as shown while its tween is enabled, so switching off all four is what
    // ShownArrow later reads as no arrow.
    for (Arrow a : {Arrow::Left, Arrow::Right, Arrow::Up, Arrow::Down})
      ArrowTween(a)->SetEnabled(false);
  }
  // With several tweens enabled the last in the order left, right, up, down is returned: left and
  // down together give down.
  std::optional<Arrow> ShownArrow() const {
    std::optional<Arrow> shown;
    for (Arrow a : {Arrow::Left, Arrow::Right, Arrow::Up, Arrow::Down})
      if (ArrowTween(a)->Enabled()) shown = a;
    return shown;
  }

  fs::path dir;
  // Before the engine: its teardown may still log.
  std::vector<std::string> errors;
  engine::Engine engine;
  // These four point at components living in the engine's scene. The fixture does not own them,
  // and they are valid only as long as their objects are.
  User* user = nullptr;
  PlayerController* player = nullptr;
  Generator* generator = nullptr;
  GameHUD* hud = nullptr;
};

TEST_F(PlayerWorlds, TheHookTablesDriveThePromptsThePositionAndTheRamState) {
  struct Case {
    const char* text;
    bool message;        // a message id, else an animation text
    const char* prompt;  // the text key shown, "" for none
    std::optional<Arrow> arrow;
    int position;  // the tutorial position set, -1 for none
    int ramState;  // -1 for unchanged
  };
  // The odd capitals are deliberate: "uP" must still give the jump prompt, the up arrow and
  // position 1, so the texts are matched without regard to case. Tutorial_ram2 shows the same text
  // as ram1 but with the other arrow, and leaves the position alone.
  const std::vector<Case> cases = {
      {"PitStop", false, "pitstop_tutorial", Arrow::Right, -1, -1},
      {"RIGHT", false, "tutorial_swipe1", Arrow::Right, 0, -1},
      {"Left", false, "tutorial_swipe1", Arrow::Left, 0, -1},
      {"uP", false, "tutorial_jump1", Arrow::Up, 1, -1},
      {"down", false, "", Arrow::Down, 2, -1},
      {"RotateLeft", false, "tutorial_rotate2", std::nullopt, 3, -1},
      {"rotateRIGHT", false, "tutorial_rotate3", std::nullopt, 3, -1},
      {"Tutorial_Rotate1", true, "tutorial_rotate1", std::nullopt, -1, -1},
      {"TUTORIAL_ROTATE4", true, "tutorial_rotate4", std::nullopt, -1, -1},
      {"tutorial_Ram1", true, "tutorial_ram1", Arrow::Left, 4, 1},
      {"Tutorial_ram2", true, "tutorial_ram1", Arrow::Right, -1, 4},
      {"tutorial_RAM3", true, "tutorial_ram3", std::nullopt, 5, -1},
      {"Tutorial_Gold1", true, "tutorial_gold1", std::nullopt, -1, -1},
      {"tutorial_GOLD2", true, "tutorial_gold2", std::nullopt, -1, -1},
      {"Tutorial_Jump2", true, "tutorial_jump2", std::nullopt, -1, -1},
      {"tutorial_Duck1", true, "tutorial_duck1", std::nullopt, -1, -1},
      {"TUTORIAL_duck2", true, "tutorial_duck2", std::nullopt, -1, -1},
      // Unknown and empty texts do nothing.
      {"sideways", false, "", std::nullopt, -1, -1},
      {"", false, "", std::nullopt, -1, -1},
      {"tutorial_ram9", true, "", std::nullopt, -1, -1},
      {"", true, "", std::nullopt, -1, -1},
      // An animation text is no message id, and the other way round.
      {"tutorial_gold1", false, "", std::nullopt, -1, -1},
      {"right", true, "", std::nullopt, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.message ? "message " : "animation ") + c.text);
    ClearPrompts();
    // 9 here and 7 below appear in no row as an expected value, so a field left alone can be told
    // from one that was written.
    generator->tutorialPosition(9);
    player->_tutorialRamState = 7;
    if (c.message)
      player->TutorialMessage(c.text);
    else
      player->TutorialCollide(c.text);
    // The label is expected to hold the key behind the missing-text prefix, so the check is on
    // which key was asked for and not on any wording.
    const std::string prompt = *c.prompt ? "MISSING TEXT - " + std::string(c.prompt) : "";
    EXPECT_EQ(WhiteText(), prompt);
    EXPECT_EQ(ShownArrow(), c.arrow);
    EXPECT_EQ(generator->tutorialPosition(), c.position < 0 ? 9 : c.position);
    EXPECT_EQ(player->_tutorialRamState, c.ramState < 0 ? 7 : c.ramState);
  }
  // The tilt prompts turn the device hint.
  player->TutorialCollide("rotateleft");
  EXPECT_EQ(Tutorial()->TargetTiltRotation(), 20);
  player->TutorialCollide("ROTATERIGHT");
  // 340 is 20 short of a full turn of 360, the mirror image of the left tilt.
  EXPECT_EQ(Tutorial()->TargetTiltRotation(), 340);
  // The "PitStop" row only prompts; the pit stop flag is raised by the separate marker text tested
  // further down.
  EXPECT_FALSE(player->_inSummer);
  EXPECT_FALSE(player->_inPitstop);
}

TEST_F(PlayerWorlds, TheRamsRunThroughTheirPromptsAndTheirStates) {
  struct Step {
    int before;
    const char* prompt;
    std::optional<Arrow> arrow;
    int after;
  };
  // Ram messages enter this chain at two points: ram1 sets 1 and ram2 sets 4. From 1 the responses
  // go 2, 3, 4, and from 4 they go 5 and back to 0. Each row sets its own starting state, so the
  // rows do not depend on one another.
  const std::vector<Step> steps = {
      {0, "", std::nullopt, 1},  // a ram before any prompt: silently on
      {1, "tutorial_ram2", Arrow::Left, 2},
      {2, "tutorial_ram4", std::nullopt, 3},
      {3, "", std::nullopt, 4},
      {4, "tutorial_ram2", Arrow::Right, 5},
      {5, "tutorial_ram4", std::nullopt, 0},
      {-1, "", std::nullopt, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.before);
    ClearPrompts();
    player->_tutorialRamState = s.before;
    player->TutorialRamResponse();
    EXPECT_EQ(WhiteText(), *s.prompt ? "MISSING TEXT - " + std::string(s.prompt) : "");
    EXPECT_EQ(ShownArrow(), s.arrow);
    EXPECT_EQ(player->_tutorialRamState, s.after);
  }
  // Starts from a state other than 0, so the reset has something to clear.
  player->_tutorialRamState = 4;
  player->ResetTutorial();
  EXPECT_EQ(player->_tutorialRamState, 0);
}

TEST_F(PlayerWorlds, ThePitStopMarkerStopsTheTrolleyForAPitStop) {
  // No frame is stepped afterwards, so both the flag and the new state must be set inside the
  // call.
  player->TutorialCollide("PitstopStopMarker");
  EXPECT_TRUE(player->_inPitstop);
  EXPECT_TRUE(dynamic_cast<TrolleySlowDown*>(player->currentState().get()));
}

TEST_F(PlayerWorlds, TheIceSwitchTurnsDustIntoSnowOnlyOnAChange) {
  engine::ParticleSystem& dust = *player->m_DustParticles;
  engine::ParticleSystem& snow = *player->m_SnowParticles;
  // The run's start raised the dust.
  ASSERT_TRUE(dust.Owner().ActiveSelf());
  // Stops the emission but leaves the object active. A call that wrongly treated the same value as
  // a change would start the dust again and show up in IsPlaying.
  dust.Stop();
  player->SetIceScene(false);  // no change
  EXPECT_FALSE(dust.IsPlaying());
  EXPECT_FALSE(snow.Owner().ActiveSelf());
  player->SetIceScene(true);
  EXPECT_TRUE(snow.Owner().ActiveSelf());
  EXPECT_TRUE(snow.IsPlaying());
  EXPECT_FALSE(dust.Owner().ActiveSelf());
  snow.Stop();
  player->SetIceScene(true);  // no change
  EXPECT_FALSE(snow.IsPlaying());
  player->SetIceScene(false);
  EXPECT_TRUE(dust.Owner().ActiveSelf());
  EXPECT_TRUE(dust.IsPlaying());
  EXPECT_FALSE(snow.Owner().ActiveSelf());
  // The generator hands the player every scene it generates.
  ASSERT_TRUE(Generator::Hooks().SetIceScene);
  // The switch was last set to false, so this is a real change and the flag proves that the hook
  // reaches this player.
  Generator::Hooks().SetIceScene(true);
  EXPECT_TRUE(player->_inIceWorld);
  EXPECT_TRUE(Generator::Hooks().EndTutorial);
}

TEST_F(PlayerWorlds, TheSummerRoundTripKeepsTheRunningPowerUp) {
  // The pass with the curtain must come first, because the second pass destroys the curtain for
  // good.
  for (bool curtain : {true, false}) {
    SCOPED_TRACE(curtain ? "with the curtain" : "with no curtain");
    if (!curtain) {
      // No curtain at all: the switch happens inside the call.
      engine.Destroy(FullScreenFade::Instance()->Owner());
      engine.Step();
    }
    player->SetEnabled(false);  // the times stand still; the switch still completes
    auto driving = MakeState<DrivingIdle>();
    driving->endTime = 10;
    driving->currentTime = 6;  // 4 s left
    player->_currentState = driving;
    // Invincibility and its time are set so that entering summer has something to clear; both are
    // checked after the switch.
    player->_isInvincible = true;
    player->_invulnerabilityTime = 2;
    SurfboardUpgrade board;
    board.Level = 3;
    user->SetUpgrade(&board);

    player->TutorialMessage("EnterSummer");
    EXPECT_TRUE(player->_inSummer) << "the flag flips at once";
    if (curtain) {
      EXPECT_EQ(player->currentState(), driving) << "the state changes once black";
      player->TutorialMessage("EnterSummer");  // a second one switches nothing
      // The switch waits for the curtain, so frames are stepped until the surfing family appears.
      // Without a curtain the state has already changed when the call returns.
      ASSERT_TRUE(StepUntil([&] { return Family() == TrolleyState::Family::Surfing; }));
    }
    EXPECT_TRUE(dynamic_cast<SurfingIdle*>(player->currentState().get()));
    ASSERT_TRUE(dynamic_cast<DrivingIdle*>(player->_preserveLastState.get()));
    EXPECT_NE(player->_preserveLastState, driving) << "a copy is kept";
    EXPECT_EQ(player->_preserveLastState->currentTime, 6);
    EXPECT_TRUE(player->_hasMagnet);
    EXPECT_FALSE(player->_hasJumpWheels) << "level 3 gives the magnet only";
    EXPECT_FALSE(player->_isInvincible);
    EXPECT_EQ(player->_invulnerabilityTime, 0);
    // Turned off here so that finding them active after the exit proves that the exit switched
    // them on.
    player->SetCarParticles(false);

    player->TutorialMessage("ExitSummer");
    EXPECT_FALSE(player->_inSummer);
    if (curtain) {
      ASSERT_TRUE(StepUntil([&] { return Family() != TrolleyState::Family::Surfing; }));
    }
    ASSERT_TRUE(dynamic_cast<DrivingIdle*>(player->currentState().get()));
    EXPECT_TRUE(player->_isInvincible);
    // The 4 s are endTime 10 less currentTime 6. The 2 s set at the start do not count, since
    // entering summer zeroed them, and the disabled player lets no time drain while the curtain
    // runs.
    EXPECT_FLOAT_EQ(player->_invulnerabilityTime, 7) << "4 s left and 3 more";
    EXPECT_TRUE(player->m_CarParticles1->Owner().ActiveSelf());
    EXPECT_FALSE(player->_hasMagnet);
    EXPECT_TRUE(player->_preserveLastState) << "kept after leaving";

    // Level 4 gives the jump wheels too; a slow-down comes back as the plain run.
    board.Level = 4;
    user->SetUpgrade(&board);
    player->_currentState = MakeState<TrolleySlowDown>();
    player->SetSummerScene(true);
    if (curtain) {
      ASSERT_TRUE(StepUntil([&] { return Family() == TrolleyState::Family::Surfing; }));
    }
    EXPECT_TRUE(player->_hasMagnet);
    EXPECT_TRUE(player->_hasJumpWheels);
    player->SetSummerScene(false);
    if (curtain) {
      ASSERT_TRUE(StepUntil([&] { return Family() != TrolleyState::Family::Surfing; }));
    }
    EXPECT_TRUE(dynamic_cast<TrolleyIdle*>(player->currentState().get()));
    EXPECT_FALSE(player->_hasMagnet);
    EXPECT_FALSE(player->_hasJumpWheels);
    player->SetEnabled(true);
  }
  // Covers both passes and the scene load before them, apart from the menu figure's lines that the
  // subscription drops.
  EXPECT_EQ(errors, std::vector<std::string>{});
}

TEST_F(PlayerWorlds, ASummerCurtainThatOutlivesTheTrackOnlyClears) {
  struct Case {
    const char* name;
    std::function<void()> stop;
  };
  const std::vector<Case> cases = {
      {"the death sequence's stop", [&] { generator->StopGenerator(); }},
      {"a new run",
       [&] {
         player->ResetPlayer();
         generator->StartGenerator(player->environmentController());
         player->StartPlayer();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first case leaves the generator stopped, so the next one needs a fresh run before its
    // curtain can start.
    if (!generator->GeneratorActive()) {
      player->ResetPlayer();
      generator->StartGenerator(player->environmentController());
      player->StartPlayer();
    }
    // A flag still set from the previous case would make EnterSummer switch nothing, and the case
    // would pass without testing anything.
    player->_inSummer = false;
    player->TutorialMessage("EnterSummer");
    // Runs in the same frame as the message, before the curtain can turn black, so the pending
    // switch meets a track that has been stopped or replaced.
    c.stop();
    // 90 frames are 1.5 s.
    Steps(90);  // the curtain in and out again
    EXPECT_FALSE(FullScreenFade::Instance()->FadeInProgress());
    EXPECT_NE(Family(), TrolleyState::Family::Surfing);
    // The state to return to is stored on entering summer, so an empty one shows that the switch
    // was dropped and not merely undone.
    EXPECT_FALSE(player->_preserveLastState);
  }
}

}  // namespace
