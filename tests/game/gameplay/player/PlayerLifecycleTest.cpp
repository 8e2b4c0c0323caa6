// The player's wake, reset and start, its character, the power-up stack and
// the presentation switches, in a small run scene.

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <tuple>

#include "engine/anim/Animation.h"
#include "game/gameplay/player/CatalogueValue.h"
#include "game/profile/trolley/TrolleyModel.h"
#include "tests/game/gameplay/player/PlayerScene.h"

namespace player_test {
namespace {

using engine::LogType;

// There is no SetUp: each test calls Boot itself, because one needs a scene with a console and
// another without.
class PlayerLifecycleTest : public PlayerScene {};

TEST(CatalogueValueTest, WholeNumbersTruncateClampAndRefuseNonFinite) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  // Fractions are cut towards zero, so -2.5 gives -2 and not -3, and finite values beyond the
  // range of int stop at its ends. A non-finite value is refused.
  const std::tuple<double, bool, int> cases[] = {
      {3.99, true, 3},          {-2.5, true, -2},    {0, true, 0},
      {1e12, true, kMax},       {-1e12, true, kMin}, {double(kMax), true, kMax},
      {std::nan(""), false, 7}, {kInf, false, 7},    {-kInf, false, 7}};
  for (auto [value, whole, expected] : cases) {
    SCOPED_TRACE(value);
    // A value that is none of the finite answers, so a refused number can be seen to leave the
    // caller's variable untouched.
    int result = 7;
    EXPECT_EQ(WholeCatalogueValue(value, result), whole);
    EXPECT_EQ(result, expected);
  }
}

TEST_F(PlayerLifecycleTest, WakeRegistersTheConsoleEntriesOnlyWithAConsole) {
  for (bool withConsole : {true, false}) {
    SCOPED_TRACE(withConsole);
    // The old scene is destroyed before the next one is built, so the pass without a console
    // cannot find anything left from the pass with one.
    engine.reset();
    Boot(withConsole);
    // The seat's rest is its local place; travellers are empty, the trolley waits.
    EXPECT_EQ(player->_initCharPos, engine::Vector3(0, 1.2f, -0.3f));
    EXPECT_TRUE(std::dynamic_pointer_cast<DoNothingState>(player->_currentState));
    // The lists are reserved on waking, so scans of up to eight points fill them without
    // allocating.
    EXPECT_GE(player->m_planeScanPoints.capacity(), 8u);
    EXPECT_GE(player->m_forwardScanPoints.capacity(), 8u);
    if (!withConsole) {
      // A console that arrives after the player woke must not hold the pickups, since they are
      // registered on waking and not later. Its list may be missing altogether, hence the check
      // before the loop.
      Skywisp& late = engine->CreateObject("Skywisp").AddComponent<Skywisp>();
      engine->Step();
      if (late.m_CustomFunctions) {
        for (const CustomFunction& f : *late.m_CustomFunctions)
          EXPECT_EQ(f.m_DisplayName.find("Give"), std::string::npos) << f.m_DisplayName;
      }
      continue;
    }
    // Each in the highest slot free at the time, in this order.
    auto slot = [](const auto& list, std::string_view name) {
      // Finds an entry by its shown name, or gives -1, which the ASSERT_GT checks below turn into
      // a stop before the number is used as an index.
      for (size_t i = 0; i < list.size(); ++i)
        if (list[i].m_DisplayName == name) return int(i);
      return -1;
    };
    const auto& functions = *console->m_CustomFunctions;
    const int mystery = slot(functions, "Give mystery box pickup");
    // The magnet sits three slots lower, so this also keeps every index below it above 0.
    ASSERT_GT(mystery, 3);
    // Each registration takes the highest free slot, so the later ones lie lower: the mystery box
    // first, then the juice, the wheels and the magnet at -1, -2 and -3.
    EXPECT_EQ(slot(functions, "Give troll juice"), mystery - 1);
    EXPECT_EQ(slot(functions, "Give jump wheels"), mystery - 2);
    EXPECT_EQ(slot(functions, "Give magnet"), mystery - 3);
    const auto& toggles = *console->m_CustomToggles;
    const int invincible = slot(toggles, "Invincible");
    ASSERT_GT(invincible, 0);
    EXPECT_EQ(slot(toggles, "Indefatigable"), invincible - 1);
    EXPECT_FALSE(toggles[size_t(invincible)].m_State);

    // Each function is the pickup itself: effect, message and cue.
    State<TrolleySpeedUp>(true);
    // The entries are run by slot number, so this relies on the order checked above: -3 is the
    // magnet and -2 the wheels.
    console->RunFunction(mystery - 3);
    EXPECT_TRUE(player->hasMagnet());
    console->RunFunction(mystery - 2);
    EXPECT_TRUE(player->hasJumpWheels());
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Magnet!", "Jump wheels!"}));
    EXPECT_TRUE(Cue(AudioCueName::pickup_collected)._isPlaying);
    // The toggles have to reach the player's own flags, not just change their state in the
    // console.
    console->SetToggle(invincible, true);
    console->SetToggle(invincible - 1, true);
    EXPECT_TRUE(player->cheatInvincibility);
    EXPECT_TRUE(player->cheatNoEnergyDrain);
  }
}

TEST_F(PlayerLifecycleTest, ResetMakesAFreshTrolleyAndPushesTheStartValues) {
  Boot();
  Utilities("Battery", 2);
  PlayerController& p = *player;
  // A run that has been going on.
  p._gold = 77;
  p._level = 9;
  p._distance = 812;
  p._currentEnergy = 20;
  p._magnetTime = 0.5f;
  p._restGold = 1;
  p._goldCarry = 1;
  p._inIceWorld = true;
  p.cheatInvincibility = true;
  p._hasJumpWheels = true;
  p._carsUsedThisRun = 2;
  p.m_ReasonForRunEnd = "train";
  p._jumpState = PlayerController::JumpState::JumpLeft;
  p._heightMask = 14;
  p.m_MagnetSparks->SetActive(true);
  p.m_CarParticles1->Play();
  // The HUD and the sound are left in mid-run as well, because the reset has to clear those and
  // not only the player's fields.
  hud->ShowMessage("old", true);
  hud->SetRocketBoost(true);
  hud->ShowJumpWheelsTimer(3);
  hud->ShowPitStopPop(5);
  audio->PlayCue(AudioCueName::magnet, true);
  user->NoDamageDistance(40);

  p.ResetPlayer();
  // Reset runs twice so that the second has a trolley to replace. The reference turns false when
  // its object is destroyed, which shows that the first model was removed and not left beside the
  // new one.
  engine::Ref<engine::SceneObject> first = p.m_TrolleyModel;
  p.ResetPlayer();
  ASSERT_TRUE(p.m_TrolleyModel);
  EXPECT_FALSE(first);
  EXPECT_TRUE(p.m_TrolleyModel->GetComponent<TrolleyModel>());
  // The new trolley hangs beside the proxy it was made from, under the same parent and not under
  // the proxy itself.
  EXPECT_EQ(p.m_TrolleyModel->GetTransform().Parent(), proxy->GetTransform().Parent());
  EXPECT_EQ(p.m_TrolleyModel->GetTransform().LocalPosition(), engine::Vector3(0, 0.25f, 0));

  EXPECT_EQ(rig.extraBatteryLabel->Text(), "2");
  EXPECT_TRUE(rig.extraBattery->ActiveSelf());
  // Energy was 20 before the reset; with the full 150 every segment is back in its normal colour.
  for (engine::UISprite* segment : rig.segments) EXPECT_EQ(segment->GetColor(), HudRig::kNormal);
  EXPECT_FALSE(rig.glow->Enabled());
  EXPECT_FALSE(rig.jumpBar->ActiveSelf());
  EXPECT_EQ(rig.coins->Text(), "0");
  EXPECT_EQ(rig.meters->Text(), "0");
  EXPECT_EQ(rig.batteryTimer->Text(), "");
  rig.engine->Step();  // the refill countdown was reset: nothing counts down
  EXPECT_EQ(rig.batteryTimer->Text(), "");
  EXPECT_FALSE(rig.startRockets->ActiveSelf());
  EXPECT_EQ(rig.boostMeters->Text(), "0");
  EXPECT_TRUE(hud->PopupTextStack().empty());
  EXPECT_TRUE(hud->PopupWhiteTextStack().empty());
  EXPECT_EQ(rig.CarShown(), 0);
  EXPECT_FALSE(rig.rocket->ActiveSelf() || rig.superRocket->ActiveSelf() ||
               rig.copter->ActiveSelf());
  EXPECT_FALSE(Cue(AudioCueName::magnet)._isPlaying);
  // A reset is not the end of a run: the 812 travelled is dropped without being written to the
  // profile's distance.
  EXPECT_EQ(user->NoDamageDistance(), 40);

  EXPECT_EQ(p._currentEnergy, 150);
  EXPECT_EQ(p._gold, 0);
  EXPECT_EQ(p._level, 1);
  EXPECT_EQ(p._distance, 0);
  EXPECT_EQ(p.m_ReasonForRunEnd, "None");
  EXPECT_EQ(p._carsUsedThisRun, 0);
  EXPECT_FALSE(p._hasJumpWheels);
  EXPECT_EQ(p._jumpState, PlayerController::JumpState::None);
  EXPECT_EQ(p._heightMask, 7);
  EXPECT_TRUE(std::dynamic_pointer_cast<DoNothingState>(p._currentState));
  EXPECT_FALSE(p.m_MagnetSparks->ActiveSelf());
  EXPECT_FALSE(p.m_DustParticles->Owner().ActiveSelf());
  EXPECT_FALSE(p.m_CarParticles1->IsPlaying());
  // What a reset keeps.
  EXPECT_EQ(p._magnetTime, 0.5f);
  // The two gold remainders stay too, while the gold itself goes back to 0.
  EXPECT_EQ(p._restGold, 1);
  EXPECT_EQ(p._goldCarry, 1);
  EXPECT_TRUE(p._inIceWorld);
  EXPECT_TRUE(p.cheatInvincibility);
  for (const auto& l : lines) EXPECT_NE(l.type, LogType::Error) << l.text;
}

TEST_F(PlayerLifecycleTest, WithoutATrolleyModelTheRunGoesOnWithoutOne) {
  Boot();
  // With no template the reset has nothing to build from; it logs one error and leaves
  // m_TrolleyModel empty instead of stopping.
  proxy->m_ModelTemplate = {};
  hud->useOnScreenTilt = true;
  player->ResetPlayer();
  EXPECT_FALSE(player->m_TrolleyModel);
  EXPECT_EQ(CountLines(LogType::Error, "[PlayerController] No trolley model"), 1);
  // The tilt buttons follow the trolley's visibility even without a model, so the call must not
  // give up early when there is none.
  player->SetTrolleyVisible(true);
  EXPECT_TRUE(rig.tiltButtons->ActiveSelf());
  player->SetTrolleyVisible(false);
  EXPECT_FALSE(rig.tiltButtons->ActiveSelf());
}

TEST_F(PlayerLifecycleTest, HelmetsAtTheStartFollowTheUtilityAndTheUpgrade) {
  Boot();
  // Owning at least one helmet decides whether there is any health, and the upgrade decides how
  // much. None owned gives 0 even with an upgrade of 3; one owned gives 1 without an upgrade and 3
  // with 3.9, cut to a whole number. 1e12 stops at the largest int.
  struct Case {
    int owned;
    std::optional<double> upgrade;
    int health;
  } cases[] = {{0, 3, 0},
               {0, std::nullopt, 0},
               {1, std::nullopt, 1},
               {1, 3.9, 3},
               {2, 2, 2},
               {1, 1e12, std::numeric_limits<int>::max()}};
  for (const Case& c : cases) {
    // Packs the case into one number for the failure message: one helmet with 3.9 reads 103.9, and
    // one without an upgrade reads 99.
    SCOPED_TRACE(c.owned * 100 + c.upgrade.value_or(-1));
    Utilities("Helmet", c.owned);
    // Cleared each time, or a case without an upgrade would inherit the one before it.
    user->ClearSetting("HelmetUpgrade");
    if (c.upgrade) Upgrade<HelmetUpgrade>(*c.upgrade);
    player->ResetPlayer();
    EXPECT_EQ(player->CurrentHealth(), c.health);
  }
}

TEST_F(PlayerLifecycleTest, PowerupStackFollowsTheProfileAndTheRun) {
  Boot();
  PlayerController& p = *player;
  // What the HUD shows at the moment, in the order cars, rocket, super rocket, copter.
  auto stack = [&] {
    return std::tuple(rig.CarShown(), rig.rocket->ActiveSelf(), rig.superRocket->ActiveSelf(),
                      rig.copter->ActiveSelf());
  };
  Utilities("McTrollT1", 3);
  // The upgrade sets how many cars a run may use. With 3 owned and 2 allowed the HUD shows 2, then
  // 1, then 0, and one car stays in the profile.
  Upgrade<McTrollT1Upgrade>(2);
  Utilities("StartRocket", 1);
  Utilities("SuperStartRocket", 1);
  Utilities("TrollCopter", 1);
  p.ResetPlayer();
  // The super rocket shows in the rockets' place, over the rocket and the copter.
  EXPECT_EQ(stack(), std::tuple(2, false, true, false));

  // Two cars a run, though one is still owned.
  for (int expected : {1, 0}) {
    // Each use begins again from a running trolley, whatever state the use before it led to.
    State<TrolleySpeedUp>(true);
    p.UsePowerup(PlayerController::Inventory::MCTroll, false);
    EXPECT_EQ(rig.CarShown(), expected);
  }
  EXPECT_EQ(Utility("McTrollT1"), 1);

  // A start rocket takes the super rocket away for the run, and the reverse.
  for (auto rocket :
       {PlayerController::Inventory::StartRocket, PlayerController::Inventory::SuperStartRocket}) {
    // Both stocks are filled again for each round, since a use spends one. The other kind is
    // therefore still owned when it disappears, so it is the run and not the stock that hides it.
    Utilities("StartRocket", 1);
    Utilities("SuperStartRocket", 1);
    p.ResetPlayer();
    State<TrolleySpeedUp>(true);
    p.UsePowerup(rocket, false);
    // Asks for the stack again in mid-run; a hidden rocket must not come back just because the
    // profile still holds one.
    p.ResetPowerupStack();
    EXPECT_FALSE(rig.rocket->ActiveSelf());
    EXPECT_FALSE(rig.superRocket->ActiveSelf());
  }

  // Both start rockets are offered only below 500.
  Utilities("StartRocket", 1);
  Utilities("SuperStartRocket", 1);
  // The limit itself is excluded: 499.9 still offers the rocket and 500 does not.
  for (auto [distance, offered] : {std::pair(499.9f, true), std::pair(500.f, false)}) {
    p.ResetPlayer();
    // Set after the reset, which puts the distance back to 0, and before the stack is worked out
    // from it.
    p._distance = distance;
    p.ResetPowerupStack();
    EXPECT_EQ(rig.superRocket->ActiveSelf(), offered) << distance;
    EXPECT_FALSE(rig.rocket->ActiveSelf()) << distance;
  }

  // No upgrade: one car a run; the copter once.
  user->ClearSetting("McTrollT1Upgrade");
  p.ResetPlayer();
  EXPECT_EQ(rig.CarShown(), 1);
  State<TrolleySpeedUp>(true);
  p.UsePowerup(PlayerController::Inventory::Trollcopter, false);
  EXPECT_FALSE(rig.copter->ActiveSelf());
}

TEST_F(PlayerLifecycleTest, StartPlayerPicksTheSpeedUpOfItsFamily) {
  Boot();
  using Check = std::function<bool(const std::shared_ptr<TrolleyState>&)>;
  const Check surfing = [](auto& s) { return bool(std::dynamic_pointer_cast<SurfingSpeedUp>(s)); };
  const Check trolley = [](auto& s) { return bool(std::dynamic_pointer_cast<TrolleySpeedUp>(s)); };
  // Surfing states lead to the surfing speed-up. The trolley one covers its own states and also
  // serves as the default for no state at all and for the state a reset leaves.
  const std::pair<std::shared_ptr<TrolleyState>, Check> cases[] = {
      {nullptr, trolley},
      {MakeState<DoNothingState>(), trolley},
      {MakeState<TrolleyIdle>(), trolley},
      {MakeState<SurfingIdle>(), surfing},
      {MakeState<SurfingStopped>(), surfing}};
  Utilities("StartRocket", 1);
  for (const auto& [before, check] : cases) {
    player->ResetPlayer();
    // Written straight into the field after the reset, which would overwrite it. This also allows
    // the null case.
    player->_currentState = before;
    // Moves the camera's targets away first, so the values checked below must have been set by
    // StartPlayer and cannot be left from the round before.
    camera->BlendCamera({0, 6, -9}, 80, 0);
    player->StartPlayer();
    EXPECT_TRUE(check(player->_currentState));
    EXPECT_EQ(camera->_blendTargetOffset, engine::Vector3(0, 4.5f, -7.75f));
    EXPECT_EQ(camera->_blendTargetFov, 60);
    EXPECT_EQ(camera->_blendTime, 2);
    EXPECT_TRUE(player->m_DustParticles->Owner().ActiveSelf());
    EXPECT_TRUE(player->m_DustParticles->IsPlaying());
    // The boost is asked for; with no run controller the game is offline and it is not offered.
    EXPECT_TRUE(rig.videoRockets->ActiveSelf());
    EXPECT_FALSE(rig.startRockets->ActiveSelf());
    // The rocket still shows in every round, so offering the boost does not spend the one that is
    // owned.
    EXPECT_TRUE(rig.rocket->ActiveSelf());
  }
}

TEST_F(PlayerLifecycleTest, CharacterComesFromItsNamedModel) {
  Boot();
  int calls = 0;
  // Counts completions. The callback has to come after every request, including one whose model is
  // missing, or a caller waiting for it would be stuck.
  auto callback = [&] { ++calls; };
  player->SetPlayerCharacter(callback);
  ASSERT_TRUE(player->m_CurrentChar);
  EXPECT_EQ(
      CountLines(LogType::Info, "Player controller setting character with charstring: char_pelk"),
      1);
  EXPECT_EQ(CountLines(LogType::Info,
                       "m_CurrentChar set successfully to: char_pelk (CharacterController)"
                       "(char_pelk)"),
            1);
  EXPECT_EQ(&player->m_CurrentChar->GetTransform().Parent()->Owner(),
            &player->m_CharacterAnchor->Owner());
  EXPECT_EQ(player->m_CurrentChar->GetTransform().LocalPosition(), engine::Vector3::Zero());

  // An older key reaches today's model; the old one goes.
  engine::Ref<CharacterController> pelk = player->m_CurrentChar;
  CharacterRewardPackage hoshi;
  hoshi.Character = "hoshi";
  user->SetActiveCharacter(hoshi);
  player->SetPlayerCharacter(callback);
  // The reference has turned false, so the old character is destroyed and not merely hidden. That
  // happens only once a new model is found; the unknown key further down leaves the current one in
  // place.
  EXPECT_FALSE(pelk);
  ASSERT_TRUE(player->m_CurrentChar);
  EXPECT_EQ(player->m_CurrentChar->Name(), "char_ninja");
  EXPECT_EQ(player->m_CharacterAnchor->ChildCount(), 1);

  // A stored key that names no character is a missing model: the old one stays.
  CharacterRewardPackage stranger;
  stranger.Character = "stranger";
  user->SetActiveCharacter(stranger);
  player->SetPlayerCharacter(callback);
  EXPECT_EQ(CountLines(LogType::Info, "RESOURCE IS NULL FOR CHAR SELECTION"), 1);
  ASSERT_TRUE(player->m_CurrentChar);
  EXPECT_EQ(player->m_CurrentChar->Name(), "char_ninja");
  // Three requests were made, one of them without a model, and each called back.
  EXPECT_EQ(calls, 3);

  // The path is made from the character's name only.
  std::vector<std::string> loaded;
  // Only the first key is accepted. The others lack the prefix, name no single character, try to
  // climb out of the folder, or differ in case, which must fail even where the file system ignores
  // case.
  for (std::string key :
       {"char_viking", "viking", "char_all", "char_../Trolley/PlayerTrolley", "char_Viking"})
    player->_LoadCharacter(
        key, [&](engine::Template* t) { loaded.push_back(t ? t->ResourcePath() : "none"); });
  // Five entries for five keys: a refused key still calls back, with a null template.
  EXPECT_EQ(loaded, (std::vector<std::string>{"GameCharacters/char_viking", "none", "none", "none",
                                              "none"}));
}

TEST_F(PlayerLifecycleTest, ACharacterModelWithoutItsControllerLeavesNone) {
  Boot();
  // A content folder whose only character model lacks its controller.
  const fs::path content = dir / "content";
  fs::create_directories(content / "Resources" / "GameCharacters");
  {
    std::ofstream file(content / "Resources" / "GameCharacters" / "char_pelk.json");
    file << R"({"$objects": [{"name": "char_pelk", "id": 1}]})";
  }
  // Changed only after Boot, so the scene is built from the usual content and just the character
  // comes from this folder.
  engine->Service<engine::ResourceService>().SetContentRoot(content);
  // Stands in for an earlier character under the anchor, to show that it is cleared away even when
  // its successor turns out to be unusable.
  engine::Ref<engine::SceneObject> old =
      &engine->CreateObject("old", player->m_CharacterAnchor.Get());
  int calls = 0;
  player->SetPlayerCharacter([&] { ++calls; });
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(player->m_CurrentChar);
  EXPECT_FALSE(old);
  // The one child is the new model: it is placed under the anchor although it has no controller,
  // and only m_CurrentChar stays empty.
  EXPECT_EQ(player->m_CharacterAnchor->ChildCount(), 1);
  EXPECT_EQ(CountLines(LogType::Error, "GameCharacters/char_pelk has no CharacterController"), 1);
  player->SetAnimationState(CharAnim::idle, true);  // tolerated without a character
}

TEST_F(PlayerLifecycleTest, AnimationStatePlaysTheShippedClipsWithTheHealth) {
  Boot();
  player->SetPlayerCharacter(nullptr);
  // Set directly on the player; the character learns of it through SetAnimationState, as the check
  // on its own health shows.
  player->_currentHealth = 2;
  player->SetAnimationState(CharAnim::jump, false);
  EXPECT_EQ(CountLines(LogType::Info, "set play jump and loop False"), 1);
  EXPECT_EQ(player->m_CurrentChar->health(), 2);
  EXPECT_TRUE(player->AnimIsPlaying(CharAnim::jump));
  for (int i = 0; i < 30; ++i) engine->Step();  // half a second: the jump is over
  EXPECT_FALSE(player->AnimIsPlaying(CharAnim::jump));

  player->SetAnimationState(CharAnim::drive, true);
  EXPECT_EQ(CountLines(LogType::Info, "set play drive and loop True"), 1);
  // 150 frames are two and a half seconds, and the drive clip still plays because it was asked to
  // loop.
  for (int i = 0; i < 150; ++i) engine->Step();
  EXPECT_TRUE(player->AnimIsPlaying(CharAnim::drive));
  player->SetAnimationState(CharAnim::drivestart, false);
  // The one-shot clip still plays after 55 frames and is over by 65, so it lasts about a second.
  // The two checks leave a few frames on either side of its end.
  for (int i = 0; i < 55; ++i) engine->Step();
  EXPECT_TRUE(player->AnimIsPlaying(CharAnim::drivestart));
  for (int i = 0; i < 10; ++i) engine->Step();
  EXPECT_FALSE(player->AnimIsPlaying(CharAnim::drivestart));
}

TEST_F(PlayerLifecycleTest, PresentationSwitches) {
  Boot();
  PlayerController& p = *player;
  auto active = [](const engine::Ref<engine::ParticleSystem>& s) {
    return s->Owner().ActiveSelf();
  };
  // The world chooses the kind and the switch decides whether it shows: dust outside the ice
  // world, snow inside it, and neither when switched off.
  for (auto [ice, enable, snow, dust] :
       {std::tuple(false, true, false, true), std::tuple(true, true, true, false),
        std::tuple(true, false, false, false)}) {
    p._inIceWorld = ice;
    p.SetParticles(enable);
    EXPECT_EQ(active(p.m_SnowParticles), snow);
    EXPECT_EQ(active(p.m_DustParticles), dust);
  }

  p.SetCarParticles(true);
  p.SetCopterParticles(true);
  EXPECT_TRUE(active(p.m_CarParticles2) && p.m_CarParticles2->IsPlaying());
  EXPECT_TRUE(active(p.m_CopterParticles2) && p.m_CopterParticles2->IsPlaying());
  p.SetCarParticles(false);
  p.SetCopterParticles(false);
  EXPECT_FALSE(active(p.m_CarParticles1) || p.m_CarParticles1->IsPlaying());
  EXPECT_FALSE(active(p.m_CopterParticles1));
  EXPECT_TRUE(p.m_CopterParticles1->IsPlaying());  // hidden, not stopped

  using Inv = PlayerController::Inventory;
  const std::pair<Inv, engine::Ref<engine::SceneObject>> anims[] = {
      {Inv::StartRocket, p.m_RocketAnim},
      {Inv::SuperStartRocket, p.m_SuperRocketAnim},
      {Inv::MiniRocket, p.m_MiniRocketAnim}};
  for (const auto& [item, object] : anims) {
    // Hidden first, so that the active object afterwards is the work of the call.
    object->SetActive(false);
    p.SetVisiblePowerupAnim(item, true);
    EXPECT_TRUE(object->ActiveSelf());
  }
  // The car has no animation among these three, so hiding it must leave all of them as they were.
  p.SetVisiblePowerupAnim(Inv::MCTroll, false);
  for (const auto& [item, object] : anims) EXPECT_TRUE(object->ActiveSelf());
}

}  // namespace
}  // namespace player_test
