// The player's frame on a busy stretch of the game scene allocates nothing:
// the rail scan with rails on both sides, the magnet pulling coins, the
// trolley on two wheels (the side sphere), an obstacle already struck and a
// train just beside. This program links the counting allocator of the
// benchmarks, so every heap allocation is seen.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/support/CountingAllocator.h"
#include "engine/content/Resources.h"
#include "engine/core/Engine.h"
#include "engine/io/Prefs.h"
#include "game/gameplay/generator/Generator.h"
#include "game/gameplay/map/MapPiece.h"
#include "game/gameplay/objects/PelkObjectPool.h"
#include "game/gameplay/objects/PelkObjectRuntime.h"
#include "game/gameplay/player/PlayerController.h"
#include "game/profile/User.h"

namespace {

namespace fs = std::filesystem;

class PlayerFrameAlloc : public ::testing::Test {
 protected:
  PlayerFrameAlloc()
      : dir(fs::temp_directory_path() / ("pelk-player-alloc-" + std::to_string(::getpid()))) {
    fs::remove_all(dir);
    engine.Service<engine::PrefsService>().SetDataDirectory(dir);
  }
  ~PlayerFrameAlloc() override {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  fs::path dir;
  engine::Engine engine{engine::EngineConfig{.seed = 7}};
};

TEST_F(PlayerFrameAlloc, TheFrameOnABusyStretchAllocatesNothing) {
  ASSERT_TRUE(engine.LoadScene("scene"));
  engine.CreateObject("Managers").AddComponent<User>();
  Generator::Hooks().GetShowTutorial = [] { return false; };
  PlayerController& player = *PlayerController::Instance();
  player.SetEnabled(true);
  Generator& generator = *Generator::Instance();
  generator.SetEnabled(true);
  generator.StartGenerator(player.environmentController());
  player.currentState(MakeState<TrolleyIdle>());
  TrolleyState::Speed(30);
  for (int i = 0; i < 60 * 120; ++i) {
    engine.Step();
    if (player.m_planeScanPoints.size() >= 3 && player.m_jumpLeftPoint.IsValid() &&
        player.m_jumpRightPoint.IsValid())
      break;
  }
  ASSERT_TRUE(User::Instance());
  ASSERT_TRUE(player.m_jumpLeftPoint.IsValid() && player.m_jumpRightPoint.IsValid())
      << "no stretch with rails on both sides";

  player.hasMagnet(true);
  player._magnetTime = 1e9f;
  player._cartTilt = 0.5f;
  player.SetCheatInvincibility(true);
  const SceneTraveler place = player.m_playerTraveler;
  const float speed = TrolleyState::Speed();
  player.Update();

  // Coins within the magnet's reach on this piece and the next, put back
  // every frame; an obstacle where the trolley is; a train beside it.
  const engine::Vector3 at = player._collisionPoint;
  const engine::Vector3 ahead = player.GetTransform().Forward();
  const engine::Vector3 right = player.GetTransform().Right();
  MapPiece* pieces[] = {place.current(), place.current()->GetNext(0)};
  ASSERT_NE(pieces[1], nullptr);
  const auto put = [&](const engine::Ref<PelkObjectDef>& def, MapPiece* piece,
                       const engine::Vector3& position) -> PelkObjectRuntime* {
    if (!def || !piece->trackModel()) return nullptr;
    PelkObjectRuntime* obj = def->pool()->Pop();
    obj->GetTransform().SetParent(&piece->trackModel()->GetTransform());
    obj->GetTransform().SetPositionAndRotation(position, player.GetTransform().Rotation());
    piece->AddTrackObject(*obj);
    return obj;
  };
  struct Placed {
    PelkObjectRuntime* obj;
    engine::Vector3 localPosition;
  };
  std::vector<Placed> coins;
  for (int i = 0; i < 8; ++i)
    if (PelkObjectRuntime* coin =
            put(generator.m_Coin, pieces[i % 2],
                at + ahead * (5.0f + 0.5f * float(i)) + right * float(i % 3 - 1)))
      coins.push_back({coin, coin->GetTransform().LocalPosition()});
  ASSERT_EQ(coins.size(), 8u);
  ASSERT_TRUE(put(engine::Resources::Load<PelkObjectDef>("Levels/Objects/barrier"), pieces[0], at));
  PelkObjectRuntime* train = put(engine::Resources::Load<PelkObjectDef>("Levels/Objects/train"),
                                 pieces[1], at + right * 2.5f);
  ASSERT_NE(train, nullptr);
  train->m_MeetingPointTraveller = place;

  const int gold = player.gold();
  const auto frame = [&] {
    player.m_playerTraveler = place;
    TrolleyState::Speed(speed);
    player._currentEnergy = 150;
    for (const Placed& c : coins) {
      c.obj->_moveTowards = false;
      c.obj->GetTransform().SetLocalPosition(c.localPosition);
    }
    player.Update();
  };
  for (int i = 0; i < 100; ++i) frame();  // the obstacle's one hit
  const long before = bench::Allocations();
  for (int i = 0; i < 2000; ++i) frame();
  EXPECT_EQ(bench::Allocations() - before, 0);

  // Every part of the frame ran, and nothing was picked up.
  EXPECT_GE(player.m_forwardScanPoints.size(), 1u);
  EXPECT_TRUE(coins.front().obj->_moveTowards) << "the magnet should pull the coins";
  for (const Placed& c : coins) EXPECT_FALSE(c.obj->p_IsPooled);
  EXPECT_EQ(player.gold(), gold);
}

}  // namespace
