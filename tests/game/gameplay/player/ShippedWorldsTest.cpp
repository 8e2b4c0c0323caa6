// The shipped scenes' markers drive the world switches and the tutorial's prompts: headless
// runs of the shipped game scene, with the track moving the trolley at a steady pace.

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/io/Prefs.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Label.h"
#include "engine/ui/UIService.h"
#include "game/gameplay/generator/Generator.h"
#include "game/gameplay/level/Worlds.h"
#include "game/gameplay/map/MapPiece.h"
#include "game/gameplay/objects/PelkObjectRuntime.h"
#include "game/gameplay/player/PlayerController.h"
#include "game/profile/User.h"
#include "game/ui/UIController.h"
#include "game/ui/hud/GameHUD.h"
#include "gtest/gtest.h"

namespace {

namespace fs = std::filesystem;

// Moves the player along the track at a steady 60 units a second.
class SteadyState : public DefaultTrolleyState {
 public:
  std::shared_ptr<TrolleyState> NewOfSameClass() const override {
    return std::make_shared<SteadyState>();
  }
  float Update(float, bool invincible) override {
    return Generator::Instance()->UpdatePlayer(nullptr, invincible, 60);
  }
};

// The same pace while surfing.
class SteadySurf : public SteadyState {
 public:
  std::shared_ptr<TrolleyState> NewOfSameClass() const override {
    return std::make_shared<SteadySurf>();
  }
};

class ShippedWorlds : public ::testing::Test {
 protected:
  ShippedWorlds()
      : dir(fs::temp_directory_path() /
            ("pelk-shipped-worlds-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name())),
        engine(engine::EngineConfig{.fixedStep = 1.0 / 60, .seed = 5}) {
    fs::remove_all(dir);
    engine.Service<engine::PrefsService>().SetDataDirectory(dir);
    engine.Logs().Subscribe([this](const engine::LogLine& l) {
      // The menu's figure names every load it makes on the error channel.
      if (l.text.starts_with("MenuAnims/")) return;
      if (l.type == engine::LogType::Error) errors.push_back(l.text);
    });
  }
  ~ShippedWorlds() override { fs::remove_all(dir); }

  void Load(bool tutorial) {
    engine.CreateObject("Profile").AddComponent<User>();
    ASSERT_TRUE(engine.LoadScene("scene"));
    player = PlayerController::Instance().Get();
    generator = Generator::Instance().Get();
    Generator::Hooks().GetShowTutorial = [tutorial] { return tutorial; };
    // The test starts the player itself: no knock intro when the HUD shows.
    if (engine::SceneObject* knocker = engine::UI::FindByPath("UI Root/GameHUD/Knocker"))
      knocker->SetActive(false);
    UIController::Instance()->DisplayPanel("GameHUD", true);
    player->SetEnabled(true);
    generator->SetEnabled(true);
    player->ResetPlayer();
    player->SetCheatInvincibility(true);
  }
  void Start() {
    generator->StartGenerator(player->environmentController());
    player->StartPlayer();
    player->currentState(std::make_shared<SteadyState>());
  }
  // Steps at most `seconds` until done, keeping the battery at `energy`.
  bool RunUntil(const std::function<bool()>& done, float seconds, float energy = 150) {
    for (int i = 0; i < int(seconds * 60) && !done(); ++i) {
      generator->powerupTime(0);
      player->_currentEnergy = energy;
      engine.Step();
    }
    return done();
  }

  fs::path dir;
  // Before the engine: its teardown may still log.
  std::vector<std::string> errors;
  engine::Engine engine;
  PlayerController* player = nullptr;
  Generator* generator = nullptr;
};

TEST_F(ShippedWorlds, TheSummerSceneEntersTheSurfWorldAtItsMarkerAndLeavesIt) {
  Load(false);
  generator->m_SkywispAllowSceneForce = true;
  generator->m_SkywispForceScene = WorldsEnum::summer;
  Start();
  ASSERT_TRUE(RunUntil([&] { return player->_inSummer; }, 240)) << "the EnterSummer marker";
  ASSERT_TRUE(
      RunUntil([&] { return dynamic_cast<SurfingIdle*>(player->currentState().get()); }, 2));
  EXPECT_TRUE(dynamic_cast<SteadyState*>(player->_preserveLastState.get()));
  // Surf on at the same pace to the scene's end.
  player->currentState(std::make_shared<SteadySurf>());
  ASSERT_TRUE(RunUntil([&] { return !player->_inSummer; }, 240)) << "the ExitSummer marker";
  ASSERT_TRUE(
      RunUntil([&] { return !dynamic_cast<SteadySurf*>(player->currentState().get()); }, 2));
  EXPECT_TRUE(dynamic_cast<SteadyState*>(player->currentState().get()))
      << "the state from before the surf world comes back";
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// A fatal hit and then, in the same pass, the Summer scene's own marker: the death's fade
// keeps its callback, so the death step still runs.
TEST_F(ShippedWorlds, AFatalHitThenTheSummerMarkerInTheSamePassLeavesTheDeathFade) {
  Load(false);
  generator->m_SkywispAllowSceneForce = true;
  generator->m_SkywispForceScene = WorldsEnum::summer;
  Start();
  PelkObjectRuntime* marker = nullptr;
  auto nearMarker = [&] {
    MapPiece* piece = player->m_playerTraveler.current();
    for (MapPiece* m : {piece, piece ? piece->GetNext(0) : nullptr}) {
      if (!m) continue;
      for (const auto& obj : m->trackObjects())
        if (obj && obj->m_text == "EnterSummer") marker = obj.Get();
    }
    return marker != nullptr;
  };
  ASSERT_TRUE(RunUntil(nearMarker, 240));
  ASSERT_FALSE(player->_inSummer);
  player->usedSaveMe(true);  // straight to the death step
  player->Die(DeathType::obstacle, true);
  marker->HitByPlayer();
  EXPECT_FALSE(player->_inSummer) << "the death owns the curtain";
  ASSERT_TRUE(RunUntil([&] { return UIController::Instance()->PanelIsOpen("DeathAnimPanel"); }, 3))
      << "the death step's fade completes";
  EXPECT_FALSE(dynamic_cast<SurfingIdle*>(player->currentState().get()));
}

TEST_F(ShippedWorlds, ThePitstopSceneStopsTheTrolleyAtItsMarker) {
  Load(false);
  Start();
  // A low battery sends the track into the pit stop.
  ASSERT_TRUE(RunUntil([&] { return player->_inPitstop; }, 240, 40)) << "the pitstopStopMarker";
  EXPECT_TRUE(generator->isPitstop());
  EXPECT_TRUE(dynamic_cast<TrolleySlowDown*>(player->currentState().get()));
  EXPECT_EQ(errors, std::vector<std::string>{});
}

TEST_F(ShippedWorlds, TheIceAgeSceneTurnsTheDustIntoSnow) {
  Load(false);
  generator->m_SkywispAllowSceneForce = true;
  generator->m_SkywispForceScene = WorldsEnum::ice_age;
  Start();
  ASSERT_TRUE(RunUntil([&] { return player->_inIceWorld; }, 240));
  EXPECT_TRUE(player->m_SnowParticles->Owner().ActiveSelf());
  EXPECT_TRUE(player->m_SnowParticles->IsPlaying());
  EXPECT_FALSE(player->m_DustParticles->Owner().ActiveSelf());
  EXPECT_EQ(errors, std::vector<std::string>{});
}

TEST_F(ShippedWorlds, TheTutorialsMarkersDriveThePromptsInOrder) {
  Load(true);
  Start();
  ASSERT_TRUE(generator->onTutorial());
  GameHUD& hud = *GameHUD::Instance();
  std::vector<std::string> prompts;
  const std::string missing = "MISSING TEXT - ";
  RunUntil(
      [&] {
        const std::string text = hud.m_WhitePopupText->Text();
        const std::string key = text.starts_with(missing) ? text.substr(missing.size()) : "";
        if (!key.empty() && (prompts.empty() || prompts.back() != key)) prompts.push_back(key);
        return !prompts.empty() && prompts.back() == "tutorial_rotate4";
      },
      300);
  // The prompts as the sections come, each once in a row.
  const std::vector<std::string> expected = {
      "tutorial_gold1",   "tutorial_swipe1",  "tutorial_gold2",  "tutorial_jump1",
      "tutorial_jump2",   "tutorial_duck1",   "tutorial_duck2",  "tutorial_rotate1",
      "tutorial_rotate2", "tutorial_rotate3", "tutorial_rotate4"};
  EXPECT_EQ(prompts, expected);
  EXPECT_EQ(errors, std::vector<std::string>{});
}

}  // namespace
