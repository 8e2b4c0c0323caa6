// Flying coins in stepped frames of 1/60 s: each lands on the player's coin
// point within half a second of game time and pays one coin; the pool grows
// by 16 when it runs dry; the curve decides how far the coin is drawn in.

#include <memory>

#include "engine/content/JsonContent.h"
#include "engine/core/Time.h"
#include "game/gameplay/coins/FlyingCoinManager.h"
#include "tests/game/gameplay/player/PlayerScene.h"

namespace {

using namespace player_test;
using engine::Vector3;

const Vector3 kCoinPoint{5, 2, 0};
const Vector3 kFrom{0, 2, -20};
const Vector3 kDirection{0, 0, 12};

class FlyingCoins : public PlayerScene {
 protected:
  void SetUp() override {
    Boot();
    coin = engine::content::ParseTemplate(R"({"$objects": [{"name": "coin"}]})", "coin.json");
    player->m_CoinPoint = &engine->CreateObject("CoinPoint");
    player->m_CoinPoint->GetTransform().SetPosition(kCoinPoint);
  }
  FlyingCoinManager& Manager(float curveStart = 0, float curveEnd = 1) {
    engine::SceneObject& object = engine->CreateObject("FlyingCoins", nullptr, false);
    FlyingCoinManager& manager = object.AddComponent<FlyingCoinManager>();
    manager.m_coin = coin.get();
    manager.m_coinAudio = &Cue(AudioCueName::coin_collected);
    manager.m_curve = engine::AnimationCurve::Linear(0, curveStart, 1, curveEnd);
    object.SetActive(true);
    return manager;
  }
  // What n calls of AddGold(1) pay from here: the run counts coins half,
  // carrying the odd one.
  int AfterLandings(int n) const { return player->gold() + (player->_goldCarry + n) / 2; }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Step();
  }

  std::unique_ptr<engine::Template> coin;
};

TEST_F(FlyingCoins, FifteenCoinsLandWithinHalfASecondAndPayOneEach) {
  FlyingCoinManager& manager = Manager();
  ASSERT_EQ(manager.PoolLength(), 32);
  EXPECT_FALSE(manager.m_poolStore->ActiveSelf());
  EXPECT_TRUE(manager.m_poolActive->ActiveSelf());
  EXPECT_EQ(manager._pool[0]->GetTransform().LossyScale(), Vector3::One() * 0.6f);
  const int gold = player->gold();
  const int paid = AfterLandings(15);
  for (int i = 0; i < 15; ++i) manager.Spawn(kFrom, kDirection);
  EXPECT_EQ(manager.InFlight(), 15);

  // Paused: nothing flies and nothing lands.
  engine::Time::SetTimeScale(0);
  Frames(60);
  EXPECT_EQ(player->gold(), gold);
  engine::Time::SetTimeScale(1);

  Frames(26);  // 0.433 s: none yet
  EXPECT_EQ(player->gold(), gold);
  Frames(5);  // 0.517 s: 0.5 s and one frame
  EXPECT_EQ(player->gold(), paid);
  EXPECT_EQ(manager.InFlight(), 0);
  EXPECT_TRUE(Cue(AudioCueName::coin_collected)._isPlaying);
  for (const auto& c : manager._pool)
    EXPECT_TRUE(c->GetTransform().IsChildOf(manager.m_poolStore->GetTransform()));
  EXPECT_EQ(CountLines(engine::LogType::Warning, "Expanded the coin flying pool"), 0);
}

TEST_F(FlyingCoins, A33rdCoinInFlightGrowsThePoolBySixteenOnce) {
  FlyingCoinManager& manager = Manager();
  for (int i = 0; i < 40; ++i) manager.Spawn(kFrom, kDirection);
  EXPECT_EQ(manager.PoolLength(), 48);
  EXPECT_EQ(CountLines(engine::LogType::Warning, "Expanded the coin flying pool"), 1);
  const int paid = AfterLandings(40);
  Frames(31);
  EXPECT_EQ(player->gold(), paid);
}

TEST_F(FlyingCoins, TheCurveDrawsTheCoinFromItsBallisticPathOntoTheCoinPoint) {
  {
    FlyingCoinManager& never = Manager(0, 0);
    never.Spawn(kFrom, kDirection);
    FlyingCoin& coin = *never._pool[0];
    Frames(31);
    EXPECT_EQ(never.InFlight(), 0);
    EXPECT_EQ(coin.GetTransform().Position(), coin._position) << "where the burst took it";
    EXPECT_GT((coin._position - kCoinPoint).Magnitude(), 1);
    engine->Destroy(never.Owner());
  }
  engine->Step();
  FlyingCoinManager& always = Manager(1, 1);
  always.Spawn(kFrom, kDirection);
  engine->Step();
  EXPECT_EQ(always._pool[0]->GetTransform().Position(), kCoinPoint) << "in its first frame";
}

}  // namespace
