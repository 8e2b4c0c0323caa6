// The steady driving frame allocates nothing. This program links the counting
// allocator of the benchmarks, so every heap allocation is seen.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "bench/support/CountingAllocator.h"
#include "engine/core/Engine.h"
#include "engine/io/Prefs.h"
#include "game/gameplay/player/PlayerController.h"
#include "game/profile/User.h"
#include "game/profile/store/StoreItems.h"
#include "tests/support/RunFixture.h"

namespace {

namespace fs = std::filesystem;
using namespace DuskNetClient::PelkCartRally::StoreItems;

class SteadyFrame : public ::testing::Test {
 protected:
  SteadyFrame() : dir(fs::temp_directory_path() / ("pelk-steady-" + std::to_string(::getpid()))) {
    fs::remove_all(dir);
    engine.Service<engine::PrefsService>().SetDataDirectory(dir);
  }
  ~SteadyFrame() override {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  fs::path dir;
  engine::Engine engine{engine::EngineConfig{.seed = 7}};
};

// The game scene with a run started as the run fixture starts it: the managers
// and the profile are made, and the trolley drives;
// the player's frame at one place on the track, repeated, allocates nothing,
// and neither do the profile's checks that the run makes every frame.
TEST_F(SteadyFrame, ThePlayersDrivingFrameWithTheProfileAllocatesNothing) {
  RunFixture::PutProfile(dir, RunFixture::NoTutorialProfile());
  RunFixture::AddRunScene(engine);
  ASSERT_TRUE(engine.LoadScene(RunFixture::kSceneName));
  engine.Find("RunFixture")->GetComponent<RunFixture>()->m_ReportEvery = 0;
  // The drive must not end at an obstacle before the frames are counted.
  PlayerController::Instance()->SetCheatInvincibility(true);
  for (int i = 0; i < 300; ++i) engine.Step();
  engine::Ref<User> user = User::Instance();
  engine::Ref<PlayerController> player = PlayerController::Instance();
  ASSERT_TRUE(user);
  ASSERT_TRUE(player);
  ASSERT_GT(TrolleyState::Speed(), 0) << "the trolley should be driving";

  const SceneTraveler place = player->m_playerTraveler;
  for (int i = 0; i < 10; ++i) {  // warm the scratch lists
    player->m_playerTraveler = place;
    player->Update();
  }
  const long before = bench::Allocations();
  for (int i = 0; i < 100; ++i) {
    player->m_playerTraveler = place;
    player->_currentEnergy = 150;
    player->Update();
  }
  bool grail = false;
  int32_t batteries = 0;
  for (int i = 0; i < 100; ++i) {
    grail |= user->HasHolyGrail();
    batteries += user->GetUtilityCount<Battery>();
  }
  EXPECT_EQ(bench::Allocations() - before, 0);
  EXPECT_FALSE(grail);
  EXPECT_EQ(batteries, 0);
}

// The keys built once still name the same store entries.
TEST_F(SteadyFrame, StoreKeysBuiltOnceNameTheSameEntries) {
  User& user = engine.CreateObject("Profile").AddComponent<User>();
  engine.Step();
  EXPECT_FALSE(user.HasHolyGrail());
  HolyGrailRewardPackage grail;
  user.RecordOneTimePurchase(&grail);
  EXPECT_TRUE(user.HasHolyGrail());
  EXPECT_TRUE(user.HasSetting("OneOff_HolyGrailRewardPackage"));
  Battery battery;
  battery.Value = 3;
  user.UtilityPurchased(&battery);
  user.UtilityUsed<Battery>();
  EXPECT_EQ(user.GetUtilityCount<Battery>(), 2);
  EXPECT_TRUE(user.HasSetting("Utility_Count_Battery"));
}

}  // namespace
