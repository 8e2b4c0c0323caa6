// Runs on the shipped game scene with the contacts live: with no input the
// trolley meets the track's obstacles and the run ends by a death; steered by
// the scripted input file it dodges them by lane switches and collects coins.

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/content/Enum.h"
#include "engine/core/Engine.h"
#include "engine/input/InputService.h"
#include "engine/input/ScriptedInput.h"
#include "engine/io/Http.h"
#include "engine/io/Prefs.h"
#include "engine/platform/Application.h"
#include "game/flow/GameController.h"
#include "game/gameplay/generator/Generator.h"
#include "game/gameplay/level/Worlds.h"
#include "game/gameplay/objects/PelkObjectPool.h"
#include "game/gameplay/objects/PelkObjectRuntime.h"
#include "game/gameplay/player/PlayerController.h"
#include "game/profile/User.h"
#include "game/foundation/localisation/LocalisationManager.h"
#include "game/ui/UIController.h"
#include "tests/support/HudRig.h"
#include "tests/support/RunFixture.h"
#include "game/ui/GameOverPanel.h"
#include "game/ui/hud/GameHUD.h"
#include "gtest/gtest.h"

namespace {

namespace fs = std::filesystem;
using engine::Vector3;

class ShippedRun : public ::testing::Test {
 protected:
  ShippedRun()
      : dir(fs::temp_directory_path() /
            ("pelk-shipped-run-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name())),
        engine(engine::EngineConfig{.fixedStep = 1.0 / 60, .seed = 5}) {
    fs::remove_all(dir);
    engine.Logs().Subscribe([this](const engine::LogLine& l) {
      if (l.text.find("the run ended by") != std::string::npos) ++deaths;
      // The track's own faults (this scene runs without the profile's).
      if ((l.type == engine::LogType::Error || l.type == engine::LogType::Warning) &&
          (l.text.find("Pool") != std::string::npos ||
           l.text.find("CollideAgainstObjects") != std::string::npos))
        faults.push_back(l.text);
    });
    engine.Service<engine::PrefsService>().SetDataDirectory(dir);
    // The run controller's back-end link reaches no host, so it never comes up by chance.
    engine.Service<engine::HttpClient>().SetAllowedHosts({});
  }
  ~ShippedRun() override { fs::remove_all(dir); }

  // The scene with the profile of the start-up scene, the track started by the
  // test rather than by a run.
  void LoadWithProfile() {
    engine.CreateObject("Profile").AddComponent<User>();
    LoadBare();
    Generator::Hooks().GetShowTutorial = [] { return false; };
    Generator::Instance()->StartGenerator(player->environmentController());
  }

  // The game scene alone, with the player and the track switched on as a run's start does.
  void LoadBare() {
    ASSERT_TRUE(engine.LoadScene("scene"));
    player = PlayerController::Instance().Get();
    ASSERT_TRUE(player);
    player->SetEnabled(true);
    Generator::Instance()->SetEnabled(true);
    ASSERT_TRUE(UIController::Instance());
    UIController::Instance()->DisplayPanel("GameHUD", true);
  }

  void Load(const char* script = nullptr) {
    if (script) {
      auto input = engine::ScriptedInput::LoadFile(fs::path(PELK_TEST_FIXTURES) / "input" / script);
      ASSERT_TRUE(input.has_value());
      engine.Service<engine::Application>().SetHasTouch(input->UsesTouch());
      engine.Service<engine::InputService>().Use(std::move(*input));
    }
    // A run on a profile that has seen the tutorial, as the run fixture starts it.
    RunFixture::PutProfile(dir, RunFixture::NoTutorialProfile());
    RunFixture::AddRunScene(engine);
    ASSERT_TRUE(engine.LoadScene(RunFixture::kSceneName));
    player = PlayerController::Instance().Get();
    ASSERT_TRUE(player);
  }

  // The hurting objects of the player's piece and the next.
  template <class F>
  void ForEachNearObject(F f) {
    MapPiece* piece = player->m_playerTraveler.current();
    for (MapPiece* m : {piece, piece ? piece->GetNext(0) : nullptr}) {
      if (!m) continue;
      for (const auto& obj : m->trackObjects())
        if (obj && obj->pelkObjectDef()) f(*obj);
    }
  }

  fs::path dir;
  // Before the engine: its teardown may still log.
  std::vector<std::string> faults;  // error and warning lines
  engine::Engine engine;
  PlayerController* player = nullptr;
  int deaths = 0;
};

TEST_F(ShippedRun, WithNoInputTheTrolleyHitsObstaclesAndTheRunEndsByADeath) {
  Load();
  // The run fixture makes the run controller and starts the run.
  for (int i = 0; i < 120 && !(GameController::Instance() && player->Enabled()); ++i) engine.Step();
  ASSERT_TRUE(GameController::Instance());
  GameController::Instance()->OfflineGame = false;  // and no link: offline
  bool wasDizzy = false;
  for (int frame = 0; frame < 120 * 60 && player->Enabled(); ++frame) {
    engine.Step();
    if (player->Enabled()) wasDizzy |= player->_vunerableOnHitTime > 0;
  }
  ASSERT_FALSE(player->Enabled()) << "the run went on to " << player->distance();
  EXPECT_TRUE(wasDizzy) << "a first hit left the character dizzy";
  EXPECT_LT(player->CurrentHealth(), 0);
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(player->ReasonForRunEnd(), "obstacle");
  User& user = *User::Instance();
  EXPECT_EQ(user.GetDeathsOfType(DeathType::obstacle), 1);
  EXPECT_EQ(user.GetTotalDeaths(), 1);
  ASSERT_TRUE(player->m_GOPanel);
  EXPECT_EQ(player->m_GOPanel->ShownCoins(), std::to_string(player->gold()));
  EXPECT_EQ(player->m_GOPanel->ShownMeters(), player->distanceAsDisplayString());
  EXPECT_GT(player->gold(), 0);
  EXPECT_EQ(engine::Time::TimeScale(), 1);  // the HUD's death step runs at full speed
  EXPECT_FALSE(Generator::Instance()->Enabled());
  // The HUD's death step: under the curtain the death panel takes the HUD's place.
  for (int i = 0; i < 120 && !UIController::Instance()->PanelIsOpen("DeathAnimPanel"); ++i)
    engine.Step();
  EXPECT_TRUE(UIController::Instance()->PanelIsOpen("DeathAnimPanel"));
}

TEST_F(ShippedRun, TheScriptedRunDodgesTheFirstObstaclesAndCollectsCoins) {
  Load("trainyard_run.txt");
  // The run starts; the trolley waits at the start for a second.
  while (dynamic_cast<DoNothingState*>(player->currentState().get()) ||
         engine::Time::FrameCount() < 2)
    engine.Step();
  const int health = player->CurrentHealth();
  std::set<PelkObjectRuntime*> near, passed;
  int coins = 0;
  std::optional<int> dodgedFrom;
  // Up to the script's last swipe and a little after; what lies beyond is not steered for.
  for (int frame = int(engine::Time::FrameCount()); frame < 580; ++frame) {
    // Coins within reach before the frame that are pooled after it were collected.
    std::set<PelkObjectRuntime*> reach;
    ForEachNearObject([&](PelkObjectRuntime& obj) {
      if (obj.pelkObjectDef()->m_ObjectRules && obj.pelkObjectDef()->m_ObjectRules->m_Gold > 0 &&
          (obj.GetTransform().Position() - player->_collisionPoint).Magnitude() < 4)
        reach.insert(&obj);
    });
    const int startRail = player->m_playerTraveler.GetTrackIndex();
    engine.Step();
    for (PelkObjectRuntime* obj : reach) coins += obj->p_IsPooled;
    ASSERT_TRUE(player->Enabled()) << "frame " << frame;
    ASSERT_EQ(player->_vunerableOnHitTime, 0) << "a hit at frame " << frame;
    ASSERT_EQ(player->CurrentHealth(), health);
    // The hurting objects the trolley passes, and where it was when it did.
    ForEachNearObject([&](PelkObjectRuntime& obj) {
      const TrackObject* rules = obj.pelkObjectDef()->m_ObjectRules.Get();
      if (!rules || !rules->m_HurtsOnPickup || passed.count(&obj)) return;
      const Vector3 d = obj.GetTransform().Position() - player->getPosition();
      if (Vector3::Dot(d, player->GetTransform().Forward()) > 0) return;
      passed.insert(&obj);
      const float side = std::abs(Vector3::Dot(d, player->GetTransform().Right()));
      if (!dodgedFrom && side < 3.5f) dodgedFrom = startRail;
    });
  }
  ASSERT_TRUE(dodgedFrom.has_value()) << "an obstacle on a neighbouring rail was passed";
  EXPECT_GT(passed.size(), 1u);
  EXPECT_GT(coins, 10);
  // Coins count half, the odd one carried.
  EXPECT_EQ(2 * player->gold() + player->_goldCarry, coins);
  ASSERT_TRUE(GameHUD::Instance()->m_Coins);
  EXPECT_EQ(GameHUD::Instance()->m_Coins->Text(), std::to_string(player->gold()));
}

// Drives along the track at a fixed pace, as the running states do.
class DriveState : public DefaultTrolleyState {
 public:
  std::shared_ptr<TrolleyState> NewOfSameClass() const override {
    return std::make_shared<DriveState>();
  }
  float Update(float, bool invincible) override {
    return Generator::Instance()->UpdatePlayer(nullptr, invincible, 60);
  }
};

// In the summer world a good enough surfboard makes every coin count.
TEST_F(ShippedRun, SummerWithTheSurfboardAtLevelTwoCountsEveryCoin) {
  LoadWithProfile();
  Generator& generator = *Generator::Instance();
  generator.m_SkywispAllowSceneForce = true;
  generator.m_SkywispForceScene = WorldsEnum::summer;
  player->SetCheatInvincibility(true);
  player->currentState(std::make_shared<DriveState>());
  for (int frame = 0; frame < 200 * 60 && !generator.summerPlaying(); ++frame) {
    generator.powerupTime(0);
    player->_currentEnergy = 150;
    engine.Step();
  }
  ASSERT_TRUE(generator.summerPlaying());
  User& user = *User::Instance();
  struct Case {
    int level;  // 0: no surfboard upgrade
    int gold;   // from two one-coin pickups
  };
  for (Case c : {Case{0, 1}, Case{1, 1}, Case{2, 2}, Case{3, 2}}) {
    SCOPED_TRACE(c.level);
    if (c.level > 0) {
      DuskNetClient::PelkCartRally::StoreItems::SurfboardUpgrade board;
      board.Value = 1;
      board.Level = c.level;
      user.SetUpgrade(&board);
    }
    player->_goldCarry = 0;
    const int before = player->gold();
    player->AddGold(1);
    player->AddGold(1);
    EXPECT_EQ(player->gold() - before, c.gold);
  }
}

// Out of energy on the track: the trolley slows down, stops, and the HUD opens
// the out-of-energy panel with the banked and the run's gold.
TEST_F(ShippedRun, AnEmptyBatteryStopsTheTrolleyAndOpensThePanel) {
  LoadWithProfile();
  User& user = *User::Instance();
  user.AddGold(40);
  player->SetCheatInvincibility(true);
  player->currentState(MakeState<TrolleyIdle>());
  TrolleyState::Speed(30);
  for (int i = 0; i < 30; ++i) engine.Step();
  player->_gold = 25;
  player->_currentEnergy = 0.001f;
  GameHUD& hud = *GameHUD::Instance();
  int slowDown = -1, stopped = -1, panel = -1;
  for (int frame = 0; frame < 60 * 30 && panel < 0; ++frame) {
    engine.Step();
    TrolleyState* state = player->currentState().get();
    if (slowDown < 0 && dynamic_cast<TrolleySlowDown*>(state)) slowDown = frame;
    if (stopped < 0 && dynamic_cast<TrolleyStopped*>(state)) stopped = frame;
    if (panel < 0 && UIController::Instance()->PanelIsOpen("OutOfEnergyPanel")) panel = frame;
  }
  ASSERT_GE(slowDown, 0);
  EXPECT_GT(stopped, slowDown);
  EXPECT_GE(panel, stopped);
  EXPECT_LE(panel, stopped + 1);
  ASSERT_TRUE(hud.m_RefillCurrentGoldLabel);
  EXPECT_EQ(hud.m_RefillCurrentGoldLabel->Text(), std::to_string(40 + player->gold()));
  int32_t empties = 0;
  user.GetSetting(std::string(User::ENERGY_EMPTY_TOTAL), empties);
  EXPECT_EQ(empties, 1);
}

// Stands still on its rail.
class StandState : public DefaultTrolleyState {
 public:
  std::shared_ptr<TrolleyState> NewOfSameClass() const override {
    return std::make_shared<StandState>();
  }
  float Update(float, bool) override { return 0; }
};

void Walk(MapPiece* piece, const std::function<void(MapPiece&)>& f) {
  if (!piece) return;
  f(*piece);
  for (int i = 0; i < piece->numExits(); ++i) Walk(piece->GetNext(i), f);
}

// A tutorial hit starts the tutorial's track again from inside the contact
// pass: the pass must leave the new track and the pools alone.
TEST_F(ShippedRun, ATutorialRetryInsideTheContactPassLeavesTheNewTrackWhole) {
  LoadBare();
  Generator& generator = *Generator::Instance();
  Generator::Hooks().GetShowTutorial = [] { return true; };
  generator.StartGenerator(player->environmentController());
  ASSERT_TRUE(generator.onTutorial());
  player->currentState(std::make_shared<StandState>());
  engine.Step();

  TrackObject rules;
  rules.m_name = "crate";
  rules.m_HurtsOnPickup = true;
  rules.m_EnemyEvent = EnemyEvent::destroy;
  PelkObjectDef crate;
  crate.SetName("crate");
  crate.m_HeightMask = 7;
  crate.m_ObjectRules = &rules;
  crate.p_PoolSize = 2;
  crate.InitPool();
  MapPiece* piece = player->m_playerTraveler.current();
  ASSERT_TRUE(piece && piece->trackModel());
  PelkObjectRuntime& obj = *crate.pool()->Pop();
  obj.GetTransform().SetParent(&piece->trackModel()->GetTransform());
  obj.GetTransform().SetPosition(player->_collisionPoint);
  piece->AddTrackObject(obj);
  const int health = player->CurrentHealth();
  const int runs = generator.RunCount();
  faults.clear();

  engine.Step();
  EXPECT_TRUE(faults.empty()) << faults.front();
  EXPECT_GT(generator.RunCount(), runs) << "the track started again";
  EXPECT_EQ(player->CurrentHealth(), health);
  EXPECT_TRUE(player->Enabled());
  const std::string again = LocalisationManager::Instance()
                                ? LocalisationManager::Instance()->GetLocalisation("tutorial_again")
                                : LocalisationManager::MissingText("tutorial_again");
  EXPECT_TRUE(HudShowsMessage(*GameHUD::Instance(), again));
  EXPECT_TRUE(obj.p_IsPooled);
  // Every pool holds each of its ready instances once, and the new track has
  // every slot filled.
  std::vector<PelkObjectDef*> defs{&crate};
  for (const auto& def : generator.m_PelkObjectDefs->p_PelkObjectDefs) defs.push_back(def.Get());
  for (PelkObjectDef* def : defs) {
    std::set<PelkObjectRuntime*> ready;
    PelkObjectPool& pool = *def->pool();
    for (int i = pool.Current(); i < pool.Length(); ++i)
      EXPECT_TRUE(ready.insert(pool.p_Pool[size_t(i)].Get()).second) << def->m_name;
  }
  int slots = 0;
  Walk(generator.SceneFirst(), [&](MapPiece& m) {
    for (const auto& slot : m.trackObjects()) {
      ++slots;
      EXPECT_TRUE(slot) << "a slot of the new track was cleared";
    }
  });
  EXPECT_GT(slots, 0);
  generator.StopGenerator();
}

}  // namespace
