// Pickups, power-ups and the run's gold, in a small run scene.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "tests/game/gameplay/player/PlayerScene.h"

namespace player_test {
namespace {

using Inv = PlayerController::Inventory;
using JumpState = PlayerController::JumpState;

// Each test boots its own scene, but the cases looped over inside a test share one player, user,
// HUD and audio. The loops therefore call ResetPlayer, EndTexts and CutAllCues themselves, so that
// a check can't pass on what an earlier case left behind. Upgrades and settings are put in place
// before ResetPlayer.
class PlayerPickupsTest : public PlayerScene {
 protected:
  // Boot comes first because the following calls use the player, HUD and rig of the scene.
  // Messages and texts are emptied last, so the exact text lists compared in the tests start from
  // nothing.
  void SetUp() override {
    Boot();
    player->ResetPlayer();
    hud->ClearMessages();
    rig.EndTexts();
  }
  // Seeds the shared generator so that its next draw below 95 lies in [from, to].
  static void SeedForDraw(int from, int to) {
    // Tries seeds from 1 upwards on a private generator and takes the first whose opening draw
    // fits, so the choice is the same on every run. This relies on the shared generator giving the
    // same first number for that seed, and on the tested code drawing from 0 to 94 before anything
    // else. A range with no value in 0..94 would never end the loop.
    for (uint32_t seed = 1;; ++seed) {
      engine::UniformRandom probe(seed);
      const int r = probe.Range(0, 95);
      if (r >= from && r <= to) {
        engine::Random::Seed(seed);
        return;
      }
    }
  }
};

TEST_F(PlayerPickupsTest, PowerupsNeedAStateThatTakesThem) {
  // One rocket is in stock, so a refused power-up that still used its item would show up as 0
  // below.
  Utilities("StartRocket", 1);
  // Covers both ways of being refused: no state at all, and a state that takes no power-ups. In
  // both, paid and free uses must leave the counters alone.
  for (bool withState : {false, true}) {
    if (withState)
      State<TrolleyRocket>(false);
    else
      player->_currentState = nullptr;
    for (Inv item : {Inv::StartRocket, Inv::Magnet, Inv::TrollJuice, Inv::None}) {
      player->UsePowerup(item, false);
      player->UsePowerup(item, true);
    }
  }
  EXPECT_EQ(player->ActivePowerupsUsed(), 0);
  EXPECT_EQ(player->PassivePowerupsUsed(), 0);
  EXPECT_EQ(Utility("StartRocket"), 1);
  EXPECT_FALSE(player->hasMagnet());
  EXPECT_EQ(player->CurrentEnergy(), 150);
}

TEST_F(PlayerPickupsTest, StatePowerupsCutTheJumpAndUseTheirItemUnlessFree) {
  struct Case {
    Inv item;
    const char* utility;  // none for the mini rocket
    std::function<bool(const std::shared_ptr<TrolleyState>&)> isNext;
    // Pointer to the per-run counter that a paid use raises. Both rockets share one counter, and
    // the mini rocket has none, so null skips that check.
    int PlayerController::*usedThisRun;
  };
  const Case cases[] = {
      {Inv::StartRocket, "StartRocket",
       [](auto& s) { return bool(std::dynamic_pointer_cast<TrolleyRocket>(s)); },
       &PlayerController::_rocketsUsedThisRun},
      {Inv::SuperStartRocket, "SuperStartRocket",
       [](auto& s) { return bool(std::dynamic_pointer_cast<TrolleySuperRocket>(s)); },
       &PlayerController::_rocketsUsedThisRun},
      {Inv::MiniRocket, nullptr,
       [](auto& s) { return bool(std::dynamic_pointer_cast<TrolleyMiniRocket>(s)); }, nullptr},
      {Inv::MCTroll, "McTrollT1",
       [](auto& s) { return bool(std::dynamic_pointer_cast<DrivingStart>(s)); },
       &PlayerController::_carsUsedThisRun},
      {Inv::Trollcopter, "TrollCopter",
       [](auto& s) { return bool(std::dynamic_pointer_cast<FlyingStart>(s)); },
       &PlayerController::_helisUsedThisRun}};
  PlayerController& p = *player;
  for (const Case& c : cases) {
    for (bool forFree : {false, true}) {
      SCOPED_TRACE(std::to_string(int(c.item)) + (forFree ? " free" : " paid"));
      // Restocked to 2 on each pass, so a paid use leaves 1 and a free one leaves 2.
      if (c.utility) Utilities(c.utility, 2);
      p.ResetPlayer();
      State<TrolleySpeedUp>(true);
      // Puts the player in the middle of a switch to the left, with 0.3 s to go and height mask
      // 14. The new state has to end it at once: no jump, no time left, and the mask back at 7.
      p._jumpState = JumpState::JumpLeft;
      p._jumpTimeRemaining = 0.3f;
      p._heightMask = 14;
      p.UsePowerup(c.item, forFree);
      EXPECT_TRUE(c.isNext(p._currentState));
      EXPECT_EQ(p._jumpState, JumpState::None);
      EXPECT_EQ(p._jumpTimeRemaining, 0);
      EXPECT_EQ(p._heightMask, 7);
      // A paid use counts as active and a free one as passive, never both. This holds for the mini
      // rocket too, although it has no item to use up.
      EXPECT_EQ(p.ActivePowerupsUsed(), forFree ? 0 : 1);
      EXPECT_EQ(p.PassivePowerupsUsed(), forFree ? 1 : 0);
      EXPECT_EQ(p.m_superRocketActive, c.item == Inv::SuperStartRocket);
      if (c.utility) {
        EXPECT_EQ(Utility(c.utility), forFree ? 2 : 1);
      }
      if (c.usedThisRun) {
        EXPECT_EQ(p.*c.usedThisRun, forFree ? 0 : 1);
      }
    }
  }
}

TEST_F(PlayerPickupsTest, TimedPowerupsTakeWholeSecondsFromTheirUpgrades) {
  PlayerController& p = *player;
  // Without an upgrade the times fall back to 5 s and 1 s. 7.9 is cut to 7, not rounded to 8, and
  // 1e12 stops at the largest int instead of overflowing. The case without upgrades runs first,
  // before any has been set.
  for (auto [upgrade, wheels, magnet] :
       {std::tuple(0.0, 5, 1), std::tuple(7.9, 7, 7), std::tuple(1e12, 2147483647, 2147483647)}) {
    SCOPED_TRACE(upgrade);
    if (upgrade > 0) {
      Upgrade<JumpWheelsUpgrade>(upgrade);
      Upgrade<GoldMagnetUpgrade>(upgrade);
    }
    p.ResetPlayer();
    // Silences the magnet loop of the previous case; otherwise it could satisfy the cue check
    // below.
    audio->CutAllCues();
    State<TrolleyIdle>(true);
    p.UsePowerup(Inv::JumpWheels, true);
    p.UsePowerup(Inv::Magnet, true);
    EXPECT_TRUE(p.hasJumpWheels());
    // The expected int is converted to float before comparing, so the largest one becomes
    // 2147483648, the nearest float.
    EXPECT_EQ(p._jumpWheelsTime, float(wheels));
    EXPECT_TRUE(rig.jumpBar->ActiveSelf());
    EXPECT_EQ(rig.jumpProgress->Value(), 1);
    EXPECT_TRUE(p.hasMagnet());
    EXPECT_EQ(p._magnetTime, float(magnet));
    EXPECT_TRUE(PlaysLooped(AudioCueName::magnet));
    EXPECT_TRUE(p.m_MagnetSparks->ActiveSelf());
    EXPECT_EQ(p.PassivePowerupsUsed(), 2);
  }
}

TEST_F(PlayerPickupsTest, TrollJuiceAndBatteries) {
  PlayerController& p = *player;
  State<TrolleySpeedUp>(true);
  p._currentEnergy = 140;
  p.UsePowerup(Inv::TrollJuice, false);
  EXPECT_EQ(p.CurrentEnergy(), 140);  // no upgrade, no juice
  // The upgrade is a percentage of the full 150, not of the present energy: 50 gives 75, so 140
  // becomes 215. Half of the present 140 would have given 210.
  Upgrade<TrollJuiceUpgrade>(50);
  p.UsePowerup(Inv::TrollJuice, false);
  EXPECT_EQ(p.CurrentEnergy(), 215);  // no cap

  Utilities("Battery", 3);
  p.UsePowerup(Inv::Battery, false);
  EXPECT_EQ(Utility("Battery"), 2);
  p.UsePowerup(Inv::Battery, true);
  EXPECT_EQ(Utility("Battery"), 2);
  EXPECT_EQ(rig.extraBatteryLabel->Text(), "2");
  EXPECT_EQ(p.CurrentEnergy(), 215);  // the caller fills the battery
  p.UsePowerup(Inv::Helmet, false);
  p.UsePowerup(Inv::None, true);
  // Counts every call in this test, even those without an effect of their own. Active: two juices,
  // the paid battery and the helmet. Passive: the free battery and None.
  EXPECT_EQ(p.ActivePowerupsUsed(), 4);
  EXPECT_EQ(p.PassivePowerupsUsed(), 2);
}

TEST_F(PlayerPickupsTest, PickupsShowTheirMessageAndPlayTheirCue) {
  struct Case {
    PickupsEnum pickup;
    std::vector<std::string> messages;
    AudioCueName cue;
    std::function<void()> check;
  };
  PlayerController& p = *player;
  // Sets the health that both helmet pickups are expected to give, 3.
  Upgrade<HelmetUpgrade>(3);
  const Case cases[] = {
      {PickupsEnum::MiniRocket,
       {"Mini rocket!"},
       AudioCueName::pickup_collected,
       [&] { EXPECT_TRUE(std::dynamic_pointer_cast<TrolleyMiniRocket>(p._currentState)); }},
      {PickupsEnum::Helmet,
       {},
       AudioCueName::pickup_collected,
       [&] { EXPECT_EQ(p.CurrentHealth(), 3); }},
      {PickupsEnum::Magnet,
       {"Magnet!"},
       AudioCueName::pickup_collected,
       [&] { EXPECT_TRUE(p.hasMagnet()); }},
      {PickupsEnum::TrollJuice, {"Troll juice!"}, AudioCueName::energy_pickup, [] {}},
      {PickupsEnum::JumpWheels,
       {"Jump wheels!"},
       AudioCueName::pickup_collected,
       [&] { EXPECT_TRUE(p.hasJumpWheels()); }},
      {PickupsEnum::WheelToken,
       {"Wheel token!"},
       AudioCueName::pickup_collected,
       [&] { EXPECT_EQ(user->NumWheelOfFortuneTokens(), 1); }},
      {PickupsEnum::WitchToken,
       {"Witch token!"},
       AudioCueName::witch_laugh,
       [&] { EXPECT_EQ(user->NumWitchTokens(), 1); }},
      {PickupsEnum::TutorialHelmet,
       {"Your helmet protects you from one hit"},
       AudioCueName::pickup_collected,
       [&] {
         EXPECT_EQ(p.CurrentHealth(), 3);
         EXPECT_TRUE(user->TutorialHelmetCollected());
       }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.pickup));
    p.ResetPlayer();
    rig.EndTexts();
    audio->CutAllCues();
    State<TrolleySpeedUp>(true);
    p.ObjectCollide(c.pickup);
    EXPECT_TRUE(Cue(c.cue)._isPlaying);
    // The tutorial's prompt comes in the HUD's white font.
    std::vector<std::string> texts = rig.GoldTexts();
    // Gold texts come first and white ones are appended, so the expected lists follow that order
    // whichever font a message uses.
    for (const std::string& t : rig.WhiteTexts()) texts.push_back(t);
    EXPECT_EQ(texts, c.messages);
    c.check();
  }

  // In a state that takes no power-ups only the message and the cue come.
  for (PickupsEnum pickup : {PickupsEnum::MiniRocket, PickupsEnum::Magnet, PickupsEnum::TrollJuice,
                             PickupsEnum::JumpWheels}) {
    p.ResetPlayer();
    rig.EndTexts();
    // With this upgrade the juice would lift the energy from 150 to 225, so an unchanged 150 shows
    // that the state refused it, not that the upgrade was lacking.
    Upgrade<TrollJuiceUpgrade>(50);
    auto surfing = State<SurfingIdle>(false);
    p.ObjectCollide(pickup);
    // Compares pointers: the very same state object must still be current, not merely one of the
    // same type.
    EXPECT_EQ(p._currentState, surfing);
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_FALSE(p.hasMagnet() || p.hasJumpWheels());
    EXPECT_EQ(p.CurrentEnergy(), 150);
    EXPECT_EQ(p.ActivePowerupsUsed(), 0);
  }
  // Values outside the table do nothing.
  p.ResetPlayer();
  rig.EndTexts();
  p.ObjectCollide(PickupsEnum::Null);
  p.ObjectCollide(PickupsEnum(13));
  EXPECT_TRUE(rig.GoldTexts().empty());
  EXPECT_TRUE(rig.WhiteTexts().empty());
}

TEST_F(PlayerPickupsTest, DailyTokensLightTheirIconAndAreCollectedInOrder) {
  player->ObjectCollide(PickupsEnum::DailyToken1);
  player->ObjectCollide(PickupsEnum::DailyToken2);
  EXPECT_TRUE(user->HasCollectedToken(TokenType::Kib));
  EXPECT_TRUE(user->HasCollectedToken(TokenType::Kub));
  // Two tokens must not yet count as the third; the day is complete only after the next pickup.
  EXPECT_FALSE(user->HasCollectedToken(TokenType::Kab));
  player->ObjectCollide(PickupsEnum::DailyToken3);
  EXPECT_TRUE(user->dailyCompleteToday());
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(rig.tokens[size_t(i)]->ActiveSelf()) << i;
  EXPECT_TRUE(rig.tick->ActiveSelf());
  // Each token's message, then the four of the completed day.
  std::vector<std::string> texts = Messages();
  // Stops the test on a wrong count, since the next check reads three elements from the front and
  // would run past the end of a shorter list.
  ASSERT_EQ(texts.size(), 7u);
  EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 3),
            std::vector<std::string>(3, "Daily token!"));
  EXPECT_TRUE(Cue(AudioCueName::pickup_collected)._isPlaying);
}

TEST_F(PlayerPickupsTest, TheTwoHundredFiftiethWitchTokenCompletesTheHunt) {
  // Starting at 248, the first token makes 249 and shows only its own message; the second makes
  // 250 and adds the completion. Messages accumulate, so the second list repeats the first token's
  // text.
  user->SetSetting(User::WITCH_HUNT_TOKEN, 248);
  player->ObjectCollide(PickupsEnum::WitchToken);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Witch token!"}));
  player->ObjectCollide(PickupsEnum::WitchToken);
  EXPECT_EQ(Messages(),
            (std::vector<std::string>{"Witch token!", "Witch token!", "Witch hunt complete!"}));
}

TEST_F(PlayerPickupsTest, MysteryBoxPrizes) {
  struct Prize {
    // Inclusive bounds of the draw that wins this prize. The bands join without gaps from 0 to 94,
    // so their widths are the odds out of 95: 10, 20, 20, 5, 15, 5 and 20.
    int from, to;
    std::vector<std::string> messages;
    // Empty when the prize plays none of the three cues checked below. An empty optional equals no
    // cue, so each of them must then be silent.
    std::optional<AudioCueName> cue;
    std::function<void()> check;
  };
  PlayerController& p = *player;
  Utilities("Helmet", 1);
  const Prize prizes[] = {
      {0,
       9,
       {"Wheel token!"},
       std::nullopt,
       [&] { EXPECT_EQ(user->NumWheelOfFortuneTokens(), 1); }},
      {10,
       29,
       {"Extra helmet!"},
       AudioCueName::pickup_collected,
       [&] {
         EXPECT_EQ(p.CurrentHealth(), 4);
         EXPECT_EQ(p.m_CurrentChar->pCurrentAnimation, CharAnim::surf);
       }},
      {30,
       49,
       {"+100 gold!"},
       AudioCueName::sack_collected,
       [&] {
         EXPECT_EQ(p.gold(), 100);
         EXPECT_EQ(rig.coins->Text(), "100");
       }},
      {50, 54, {"+1000 gold!"}, AudioCueName::sack_collected, [&] { EXPECT_EQ(p.gold(), 1000); }},
      {55,
       69,
       {"Start rocket!"},
       std::nullopt,
       [&] {
         EXPECT_EQ(Utility("StartRocket"), 1);
         EXPECT_TRUE(rig.rocket->ActiveSelf());
       }},
      {70,
       74,
       {"Super start rocket!"},
       std::nullopt,
       [&] {
         EXPECT_EQ(Utility("SuperStartRocket"), 1);
         EXPECT_TRUE(rig.superRocket->ActiveSelf());
       }},
      {75, 94, {"Energy kiss!"}, AudioCueName::kiss, [&] { EXPECT_EQ(p.CurrentEnergy(), 150); }}};
  player->SetPlayerCharacter(nullptr);
  for (const Prize& prize : prizes) {
    SCOPED_TRACE(prize.from);
    user->ClearAll();
    Utilities("Helmet", 1);
    Upgrade<HelmetUpgrade>(4);
    p.ResetPlayer();
    rig.EndTexts();
    audio->CutAllCues();
    auto state = MakeState<SurfingIdle>();
    // The character is set to idle further down while its state asks for surf, so the extra
    // helmet's check can see that the state's animation was started again.
    state->stateAnimation = CharAnim::surf;
    p._currentState = state;
    p._currentEnergy = 100;
    // Health starts at 0, so the 4 expected from the extra helmet can only come from the prize and
    // its upgrade.
    p._currentHealth = 0;
    p.m_CurrentChar->pCurrentAnimation = CharAnim::idle;
    SeedForDraw(prize.from, prize.to);
    p.ObjectCollide(PickupsEnum::MysteryBox);
    EXPECT_EQ(Messages(), prize.messages);
    for (AudioCueName cue :
         {AudioCueName::pickup_collected, AudioCueName::sack_collected, AudioCueName::kiss})
      EXPECT_EQ(Cue(cue)._isPlaying, prize.cue == cue) << int(cue);
    // The kiss needs two boxes, so its check is put off. From 100 it adds 30 and gives 130; from
    // 140 the same 30 would make 170, but it stops at 150.
    if (prize.from != 75) {
      prize.check();
      continue;
    }
    EXPECT_EQ(p.CurrentEnergy(), 130);
    p._currentEnergy = 140;
    // The first box has already used the seeded draw, so the generator is seeded again for the
    // second.
    SeedForDraw(75, 94);
    p.ObjectCollide(PickupsEnum::MysteryBox);
    prize.check();  // the kiss fills up to full, no more
  }

  // A rocket won past 500 m is kept for later runs but not offered now.
  user->ClearAll();
  p.ResetPlayer();
  p._distance = 600;
  SeedForDraw(55, 69);
  p.ObjectCollide(PickupsEnum::MysteryBox);
  EXPECT_EQ(Utility("StartRocket"), 1);
  EXPECT_FALSE(rig.rocket->ActiveSelf());
}

TEST_F(PlayerPickupsTest, OneGoldCoinsCountHalfAndTheStoneAddsAHalf) {
  for (bool stone : {false, true}) {
    SCOPED_TRACE(stone);
    if (stone) user->SetSetting("OneOff_PhilosophersStoneRewardPackage", true);
    // Both passes start with no fraction carried over. With half a gold left, the first coin would
    // already add 1 instead of 0.
    player->_restGold = 0;
    player->_goldCarry = 0;
    player->ResetPlayer();
    std::vector<int> added;
    for (int i = 0; i < 4; ++i) {
      const int before = player->gold();
      player->AddGold(1);
      added.push_back(player->gold() - before);
    }
    // Only whole gold is paid out and the rest is carried. At 0.5 a coin the sums are 0.5, 1, 1.5,
    // 2, so every second coin adds 1. With the stone a coin is worth 0.75: 0.75, 1.5, 2.25, 3 adds
    // 0, 1, 1, 1.
    EXPECT_EQ(added, stone ? (std::vector<int>{0, 1, 1, 1}) : (std::vector<int>{0, 1, 0, 1}));
    EXPECT_EQ(rig.coins->Text(), std::to_string(player->gold()));
  }
}

TEST_F(PlayerPickupsTest, RawGoldAndTakingGold) {
  PlayerController& p = *player;
  // Raw gold counts in full: 150 gives 150, without the halving of single coins.
  p.AddGoldRaw(150);
  EXPECT_EQ(p.gold(), 150);
  EXPECT_EQ(rig.coins->Text(), "150");
  // Returns what the run's gold could not cover. 100 out of 150 leaves 50 and returns 0; 200 then
  // takes those 50, returns 150 and leaves the run at zero, not below.
  EXPECT_EQ(p.TakeGold(100), 0);
  EXPECT_EQ(p.gold(), 50);
  EXPECT_EQ(p.TakeGold(200), 150);  // the shortfall comes from the banked gold
  EXPECT_EQ(p.gold(), 0);
  EXPECT_EQ(rig.coins->Text(), "0");
}

}  // namespace
}  // namespace player_test
