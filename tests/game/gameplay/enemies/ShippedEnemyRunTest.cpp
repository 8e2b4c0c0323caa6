// A seeded run on the shipped game scene, steered by a scripted input file:
// the enemy trolley a deck entry spawns wakes beside the player, is rammed as
// often as its health says and scatters its coins, which fly onto the coin
// point and pay the run.

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/InputService.h"
#include "engine/input/ScriptedInput.h"
#include "engine/io/Prefs.h"
#include "engine/platform/Application.h"
#include "game/gameplay/coins/FlyingCoinManager.h"
#include "game/gameplay/enemies/EnemyTrolleyHelper.h"
#include "game/gameplay/generator/Generator.h"
#include "game/gameplay/objects/PelkObjectPool.h"
#include "game/gameplay/objects/PelkObjectRuntime.h"
#include "game/gameplay/player/PlayerController.h"
#include "game/profile/User.h"
#include "gtest/gtest.h"
#include "tests/support/RunFixture.h"

namespace {

namespace fs = std::filesystem;

// Plays one scripted run on the real run scene and follows the first enemy from waking to pooling.
// The fixture gives the engine an empty data directory of its own, a fixed 1/60 s step and a fixed
// seed. The test then installs input and profile, loads the scene and steps it, comparing the
// enemy's health with the last value seen to count rams. Coins are recorded in the frame the
// health reaches zero and ticked off as they return to the pool store.
class ShippedEnemyRun : public ::testing::Test {
 protected:
  ShippedEnemyRun()
      : dir(fs::temp_directory_path() / ("pelk-enemy-run-" + std::to_string(::getpid()))),
        engine(engine::EngineConfig{.fixedStep = 1.0 / 60, .seed = 5}) {
    // Clears whatever an earlier process with the same id left behind, so no old profile or
    // preference leaks into the run.
    fs::remove_all(dir);
    engine.Service<engine::PrefsService>().SetDataDirectory(dir);
  }
  ~ShippedEnemyRun() override { fs::remove_all(dir); }

  fs::path dir;
  engine::Engine engine;
};

TEST_F(ShippedEnemyRun, TheEnemyBesideThePlayerIsRammedAndItsCoinsPayTheRun) {
  auto input =
      engine::ScriptedInput::LoadFile(fs::path(PELK_TEST_FIXTURES) / "input" / "enemy_ram.txt");
  ASSERT_TRUE(input.has_value());
  // UsesTouch has to be read before the next statement moves the script out of input.
  engine.Service<engine::Application>().SetHasTouch(input->UsesTouch());
  engine.Service<engine::InputService>().Use(std::move(*input));
  RunFixture::PutProfile(dir, RunFixture::NoTutorialProfile());
  RunFixture::AddRunScene(engine);
  ASSERT_TRUE(engine.LoadScene(RunFixture::kSceneName));
  PlayerController* player = PlayerController::Instance().Get();
  ASSERT_TRUE(player);
  player->SetCheatInvincibility(true);

  // The first enemy to wake, and what happens to it.
  engine::Ref<PelkObjectRuntime> enemy;
  int health = 0, gold = 0, rams = 0, landed = 0, wrongLanding = 0;
  int goldAtKill = -1;
  std::vector<engine::Ref<FlyingCoin>> flying;
  FlyingCoinManager* coins = FlyingCoinManager::Instance().Get();
  ASSERT_TRUE(coins);
  // At most 1200 steps, which is 20 seconds of game time; the loop leaves early once the enemy and
  // its coins are done.
  for (int frame = 0; frame < 60 * 20; ++frame) {
    engine.Step();
    ASSERT_TRUE(player->Enabled() || frame < 2) << "frame " << frame;
    if (!enemy && !EnemyTrolleyHelper::m_ActiveEnemies().empty()) {
      enemy = EnemyTrolleyHelper::m_ActiveEnemies().front();
      health = enemy->m_Health;
      gold = enemy->m_Gold;
      EXPECT_EQ(enemy->pelkObjectDef(), Generator::Instance()->m_Elcroco.Get()) << "the kind";
      EXPECT_NE(enemy->m_ChangingTraveller.GetTrackIndex(), 1) << "beside the player";
      EXPECT_EQ(player->m_playerTraveler.GetTrackIndex(), 1);
    }
    if (!enemy) continue;
    // Adding the difference rather than one counts two hits that fall within a single frame.
    if (enemy->m_Health < health) {
      rams += health - enemy->m_Health;
      health = enemy->m_Health;
      if (health == 0) {
        // Twice the gold plus the carry puts both in one whole number: 7 gold with a carry of 1
        // gives 15.
        goldAtKill = 2 * player->gold() + player->_goldCarry;
        EXPECT_EQ(coins->InFlight(), gold) << "its coins burst out";
        for (int i = 0; i < coins->InFlight(); ++i) flying.push_back(coins->_pool[size_t(i)]);
      }
    }
    // A coin that came to rest this frame landed on the coin point.
    for (auto& c : flying) {
      // Being parented under the pool store marks a coin as landed; the reference is then dropped
      // so that it counts only once.
      if (!c || !c->GetTransform().IsChildOf(coins->m_poolStore->GetTransform())) continue;
      ++landed;
      wrongLanding += (c->GetTransform().Position() - player->getCoinPoint()).Magnitude() > 1e-3f;
      c.Reset();
    }
    // Both conditions are needed, since coins can still be flying after the enemy has despawned.
    if (!EnemyTrolleyHelper::IsSpawned(*enemy) && coins->InFlight() == 0) break;
  }
  ASSERT_TRUE(enemy) << "an enemy woke";
  EXPECT_GE(gold, 1);
  EXPECT_EQ(rams, 2) << "as often as its health said";
  EXPECT_EQ(landed, gold);
  EXPECT_EQ(wrongLanding, 0);
  // A lower bound of one unit per coin, so other gold earned meanwhile does not fail the check.
  EXPECT_GE(2 * player->gold() + player->_goldCarry, goldAtKill + gold) << "the coins paid";
  int32_t rammed = 0;
  User::Instance()->GetSetting("enemies_rammed", rammed);
  // One, although two rams were needed: the setting counts enemies, not hits.
  EXPECT_EQ(rammed, 1);
  EXPECT_FALSE(EnemyTrolleyHelper::IsSpawned(*enemy));
  EXPECT_FALSE(EnemyTrolleyHelper::IsActive(*enemy));
  EXPECT_TRUE(enemy->p_IsPooled) << "back in its pool";
}

}  // namespace
