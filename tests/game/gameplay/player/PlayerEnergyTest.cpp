// The player's energy and stops: the drain while driving, the charge while
// standing, the spare battery, the stop panels and the ways back onto the
// track. The controller is disabled: the tests call what the trolley states
// and the HUD call.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/content/Resources.h"
#include "engine/io/Prefs.h"
#include "game/gameplay/generator/Generator.h"
#include "game/gameplay/player/PlayerController.h"
#include "game/profile/User.h"
#include "game/ui/hud/GameHUD.h"
#include "tests/engine/EngineTest.h"
#include "tests/support/HudRig.h"

namespace {

namespace fs = std::filesystem;
using engine::LogType;
using namespace DuskNetClient::PelkCartRally::StoreItems;

// Checks PlayerController's battery by calling its energy and stop methods directly with chosen
// seconds, then reading its fields, the current state, the profile and the HUD. Each test gets a
// directory of its own, named after the process and the test, in which the preferences live. The
// fixture lists that directory as its first base, so it exists before the engine and is removed
// only after the engine has gone. Tests set _currentEnergy by hand before a call, against a full
// battery of 150.
struct ProfileDirectory {
  ProfileDirectory()
      : dir(fs::temp_directory_path() /
            ("pelk-energy-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    // A leftover directory from an earlier process with the same id would otherwise bring its
    // saved profile into this test.
    fs::remove_all(dir);
  }
  ~ProfileDirectory() { fs::remove_all(dir); }
  fs::path dir;
};

class PlayerEnergyTest : public ProfileDirectory, public engine::testing::EngineTest {
 protected:
  PlayerEnergyTest() {
    // Must come before the User component is added, so that anything it reads or writes stays in
    // the test's directory.
    engine.Service<engine::PrefsService>().SetDataDirectory(dir);
    user = &engine.CreateObject("Profile").AddComponent<User>();
    player = &engine.CreateObject("Player").AddComponent<PlayerController>();
    player->SetEnabled(false);
    rig = HudRig::Build(engine);
    rig.Show();
    hud = rig.hud;
    sweat = &engine.CreateObject("Sweat", nullptr, false);
    player->m_SweatAnim = sweat;
  }

  // Puts the player into a fresh T. The start hook is called by hand here, after the state is
  // current, so code in it already sees T as the player's state.
  template <class T>
  void Enter() {
    auto state = MakeState<T>();
    player->currentState(state);
    state->OnStateStart();
  }

  // Compares the exact dynamic type, so a state derived from T does not count. The null check
  // comes first because typeid on a dereferenced null pointer throws.
  template <class T>
  bool CurrentIs() const {
    return player->currentState() && typeid(*player->currentState()) == typeid(T);
  }

  User* user = nullptr;
  PlayerController* player = nullptr;
  HudRig rig;
  GameHUD* hud = nullptr;
  engine::SceneObject* sweat = nullptr;
};

TEST_F(PlayerEnergyTest, DrivingDrainsTheBattery) {
  struct Case {
    const char* what;
    std::function<void()> set;
    float left;  // after 100 s from full
    int shown;   // the HUD's battery; -1: not told
  };
  // The cases share one player and profile and their settings add up, so the order matters: the
  // plain case must run before the grail is bought. Plain drains 0.75 a second, 150 - 75 = 75,
  // shown as 50 percent; the grail halves that to 0.375.
  const Case cases[] = {
      {"plain", [] {}, 75, 50},
      {"holy grail",
       [this] {
         HolyGrailRewardPackage grail;
         user->RecordOneTimePurchase(&grail);
       },
       112.5f, 75},
      {"indefatigable", [this] { player->SetCheatNoEnergyDrain(true); }, 150, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.set();
    player->_currentEnergy = 150;
    // Resets the HUD reading, so that -1 afterwards means the drain never reported to it.
    rig.MarkBattery();
    for (int i = 0; i < 100; ++i) player->DrainEnergy(1);
    EXPECT_FLOAT_EQ(player->_currentEnergy, c.left);
    EXPECT_EQ(rig.BatteryShown(), c.shown);
  }
}

TEST_F(PlayerEnergyTest, TutorialRunNeverDrains) {
  // Created inactive so that m_SceneDefinitions is set before the generator's object becomes
  // active.
  engine::SceneObject& object = engine.CreateObject("Generator", nullptr, false);
  Generator& generator = object.AddComponent<Generator>();
  generator.m_SceneDefinitions = engine::Resources::Load<SceneGroup>("Levels/SceneGroup");
  object.SetActive(true);
  Generator::Hooks().GetShowTutorial = [] { return true; };
  generator.StartGenerator(nullptr);
  ASSERT_TRUE(generator.onTutorial());
  player->_currentEnergy = 10;
  // At the plain rate this would take 75 and empty the battery.
  player->DrainEnergy(100);
  EXPECT_EQ(player->_currentEnergy, 10);
}

TEST_F(PlayerEnergyTest, EmptyBatteryStopsTheTrolleyOrTakesTheSpare) {
  Enter<TrolleyIdle>();
  player->_currentEnergy = 1;
  // The drain of 7.5 exceeds the 1 left; the energy stops at 0 instead of going negative.
  player->DrainEnergy(10);
  EXPECT_TRUE(CurrentIs<TrolleySlowDown>());
  EXPECT_EQ(player->_currentEnergy, 0);
  EXPECT_EQ(user->TotalTimeRunOutOfEnergry(), 1);

  // With a spare the battery is full again and the trolley drives on.
  Battery battery;
  battery.Value = 1;
  user->UtilityPurchased(&battery);
  // The first part left the trolley slowing down, so it is set driving again; otherwise the state
  // check below would prove nothing.
  Enter<TrolleyIdle>();
  player->_currentEnergy = 1;
  player->DrainEnergy(10);
  EXPECT_TRUE(CurrentIs<TrolleyIdle>());
  EXPECT_EQ(player->_currentEnergy, 150);
  EXPECT_EQ(user->TotalTimeRunOutOfEnergry(), 1);
}

TEST_F(PlayerEnergyTest, StandingChargesWithoutBound) {
  player->_currentEnergy = 30;
  // Zero seconds add no energy but still update the sweat. Charging gives 0.5 a second, so the
  // next call reaches 37.5, a quarter of 150, and the one after it 38, where the sweat ends.
  player->RegenEnergy(0);
  EXPECT_TRUE(sweat->ActiveSelf());
  player->RegenEnergy(15);  // 37.5: still sweating
  EXPECT_TRUE(sweat->ActiveSelf());
  player->RegenEnergy(1);
  EXPECT_FALSE(sweat->ActiveSelf());
  EXPECT_TRUE(rig.Usable(rig.pitstopButton, rig.pitstopCollider));

  player->_currentEnergy = 149.9f;
  // Reaches 150.4: with a full battery the pit stop button is dimmed and its collider is off.
  player->RegenEnergy(1);
  EXPECT_EQ(rig.pitstopButton->Alpha(), 0.5f);
  EXPECT_FALSE(rig.pitstopCollider->Enabled());
  // 100 s beyond full.
  player->_currentEnergy = 150;
  for (int i = 0; i < 100; ++i) player->RegenEnergy(1);
  EXPECT_FLOAT_EQ(player->_currentEnergy, 200);
  // 200 / 150 is 133.3 percent, cut to a whole number.
  EXPECT_EQ(player->CurrentEnergyPercentage(), 133);
  EXPECT_EQ(rig.BatteryShown(), 100);  // more than full shows full
}

TEST_F(PlayerEnergyTest, RefillsStopAtAFullBattery) {
  player->_currentEnergy = 140;
  // Unlike charging, a refill is capped: 140 + 37.5 would be 177.5.
  player->GiveEnergy(37.5f);
  EXPECT_EQ(player->_currentEnergy, 150);
  player->_currentEnergy = 10;
  player->GiveEnergy(37.5f);
  EXPECT_EQ(player->_currentEnergy, 47.5f);
  player->EnergyToMax();
  EXPECT_EQ(player->_currentEnergy, 150);
}

TEST_F(PlayerEnergyTest, StopOpensThePanelForThePitStopOrTheEmptyBattery) {
  user->AddGold(60);
  player->gold(150);
  player->HandleStop();
  EXPECT_TRUE(rig.Open("OutOfEnergyPanel"));
  EXPECT_FALSE(rig.Open("PitStopPanel"));
  // The panel shows the profile's gold and the run's gold together, 60 + 150.
  EXPECT_EQ(rig.refillGold->Text(), "210");
  // Closed by hand, so that the last check shows the second stop did not open it again.
  rig.ui->DisplayPanel("OutOfEnergyPanel", false);
  player->_inPitstop = true;
  player->HandleStop();
  EXPECT_TRUE(rig.Open("PitStopPanel"));
  EXPECT_FALSE(rig.Open("OutOfEnergyPanel"));
}

TEST_F(PlayerEnergyTest, WaysBackOntoTheTrackKeepTheSurfboard) {
  struct Case {
    const char* what;
    bool surfing;
    std::function<void(PlayerController&)> call;
    // Holding a reference is fine, as type_info objects live until the program ends.
    const std::type_info& after;
  };
  const Case cases[] = {
      {"move on", false, [](PlayerController& p) { p.SpeedUpAndMove(); }, typeid(TrolleySpeedUp)},
      {"move on surfing", true, [](PlayerController& p) { p.SpeedUpAndMove(); },
       typeid(SurfingSpeedUp)},
      {"leave the pit stop", false, [](PlayerController& p) { p.LeavePitStop(); },
       typeid(TrolleySpeedUp)},
      {"rested", false, [](PlayerController& p) { p.ShowFullyRestedAnim(); },
       typeid(TrolleyFullRested)},
      {"rested surfing", true, [](PlayerController& p) { p.ShowFullyRestedAnim(); },
       typeid(SurfingStopped)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.surfing)
      Enter<SurfingStopped>();
    else
      Enter<TrolleyStopped>();
    c.call(*player);
    EXPECT_EQ(typeid(*player->currentState()), c.after);
  }
  player->_inPitstop = true;
  player->LeavePitStop();
  EXPECT_FALSE(player->_inPitstop);
  // Two of the cases call ShowFullyRestedAnim, yet the whole test expects a single such line.
  EXPECT_EQ(CountLines(LogType::Info, "showing full rest"), 1);
}

}  // namespace
