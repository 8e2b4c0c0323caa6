// Hits, helmets and death, and the run's timed effects, in timed frames: the
// first hit's dizziness and enemy, the protection, the helmet, the death with
// its save-me choice, trains and walls; the blink, the expiries, the look-back
// pose; and the gold and energy rules the contacts lean on.

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/JsonContent.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/core/Random.h"
#include "engine/io/Http.h"
#include "engine/ui/Panel.h"
#include "game/flow/GameController.h"
#include "game/foundation/audio/AudioHooks.h"
#include "game/gameplay/Constants.h"
#include "game/gameplay/death/CrackEffect.h"
#include "game/gameplay/death/DeathSceneController.h"
#include "game/gameplay/enemies/EnemyTrolleyHelper.h"
#include "game/gameplay/map/MapPiece.h"
#include "game/gameplay/objects/PelkObjectRuntime.h"
#include "game/online/client/ConnectivityMonitor.h"
#include "game/ui/GameOverPanel.h"
#include "game/ui/UIController.h"
#include "tests/game/gameplay/enemies/EnemyRig.h"
#include "tests/game/gameplay/player/PlayerScene.h"
#include "tests/game/gameplay/traveller/TravelTestUtil.h"

namespace {

using namespace player_test;
using engine::Quaternion;
using engine::Vector3;

// Tick puts the character back here before it runs a frame's timers, so a character found
// elsewhere afterwards was moved by that very frame.
const Vector3 kSeat{5, 1, 0};

// A primary link that says what it is told.
class Link : public ConnectivityMonitor::DuskNetterLink {
 public:
  bool CurrentlyOnline() const override { return online; }
  bool online = false;
};
// Tick compares with this exactly, without a tolerance, so it has to be the same point the blink
// moves the character to.
const Vector3 kOutOfSight{0, 1000, 0};

// A real player on one straight piece of three rails, with the real enemy registry, the shipped
// character, the panels and the run controller around it. Start builds everything in the order it
// depends on; the tests then call the hits directly and let time pass through Tick and Pass.
// Nothing drives the trolley along, so the distance and the place on the rail change only when a
// test or a hit changes them.
class PlayerHits : public PlayerScene {
 protected:
  void SetUp() override { Start(1.0 / 60); }

  // The frame length is a parameter so that PlayerTimers can build the same scene with another
  // step. The order matters: the piece is placed before a traveller can stand on it, and the
  // player is reset before its state and place are set.
  void Start(double step) {
    Boot(false, step);
    // The run controller's back-end link reaches no host, so it never comes up by chance.
    engine->Service<engine::HttpClient>().SetAllowedHosts({});
    dt = float(step);
    model = engine::content::ParseTemplate(R"({"$objects": [{"name": "piece"}]})", "piece.json");
    // The rails run 40 along negative z and get the indices 0, 1 and 2 from left to right, the
    // numbers the spawn and wall checks expect. The track keeps plain pointers to them, so each
    // rail is allocated on its own and stays put when the vector grows.
    for (float x : {-3.0f, 0.0f, 3.0f}) {
      auto& rail = rails.emplace_back(std::make_unique<TrackPath>());
      rail->m_curves = {travel::Line({x, 0, 0}, {x, 0, -40})};
      rail->OnLoaded();
      track.m_paths.emplace_back(rail.get());
    }
    track.m_exits = {Exit{{0, 0, -40}, Quaternion::Identity()}};
    track.m_model = model.get();
    pieceData.m_name = &track;
    piecePtr = std::make_unique<MapPiece>();
    piece_ = piecePtr.get();
    piece_->Place(nullptr, &pieceData, 0);
    piece_->InstanciateTrackPiece();
    // The enemy a first hit brings, from the real registry.
    engine::SceneObject& g = engine->CreateObject("Generator", nullptr, false);
    Generator& generator = g.AddComponent<Generator>();
    g.SetActive(true);
    enemies.emplace();
    enemies->Install(generator, true, false, false);

    // The shipped figure, with a body for every animation.
    engine::SceneObject& character = *engine::Instantiate(
        *engine::Resources::Load<engine::Template>("GameCharacters/char_pelk"));
    player->m_CurrentChar = character.GetComponent<CharacterController>();
    // It starts hidden, so finding it active after a lost helmet shows that the hit switched it
    // on.
    player->m_HelmAnim = &engine->CreateObject("Helm", nullptr, false);
    player->m_GOPanel = &engine->CreateObject("GameOver").AddComponent<GameOverPanel>();
    crack = &engine->CreateObject("Crack").AddComponent<CrackEffect>();
    // Hidden at the start, so that a visible crack can only come from a hit.
    crack->Hide();
    deathScene = &engine->CreateObject("Death").AddComponent<DeathSceneController>();
    engine::SceneObject& ui = engine->CreateObject("UI Root");
    engine::SceneObject& saveMe = engine->CreateObject("LifeRestoredPanel", &ui.GetTransform());
    saveMe.AddComponent<engine::Panel>();
    engine->CreateObject("UIController", &ui.GetTransform()).AddComponent<UIController>();
    controller = &engine->CreateObject("GameController").AddComponent<GameController>();
    engine->Step();

    // The reset leaves DoNothingState behind, so the running state has to be set after it.
    player->ResetPlayer();
    player->currentState(MakeState<TrolleyIdle>());
    // The middle rail, ten along, which leaves a neighbour on both sides and 30 of the piece
    // ahead.
    player->m_playerTraveler = SceneTraveler(piece_, 1);
    player->m_playerTraveler.Advance(10);
    // Set after the reset, which would otherwise turn owned helmets into health. A test that needs
    // helmets on the run sets _currentHealth itself, and this number is only the stock in the
    // profile.
    Utilities("Helmet", 3);
  }

  // Time passing in frames of the fixture's step, as the frame runs the timers.
  void Pass(float seconds) {
    // Rounded and not cut, because a quotient such as 1.8 / (1/60) may come out just under 108 as
    // a float and would lose a frame.
    for (int frames = int(std::lround(seconds / dt)); frames > 0; --frames) Tick();
  }
  // One frame's timers; answers whether the character blinked out of sight.
  bool Tick() {
    // The seat comes first, then the timers, which may blink the character away, and the position
    // is read last. Without the first step a character hidden in one frame would still count as
    // hidden in the next.
    player->m_CurrentChar->PositionCharacter(kSeat);
    player->UpdateTimers(dt);
    engine->Step();
    return player->m_CurrentChar->GetTransform().Position() == kOutOfSight;
  }
  bool Looped(AudioCueName name) { return PlaysLooped(name); }
  // Played and not cut since.
  bool Plays(AudioCueName name) { return Cue(name)._isPlaying; }

  float dt = 1.0f / 60;
  // The track, its piece and the placed map piece refer to the members above them by plain
  // pointers. Members are destroyed in reverse order, so the users go before the template and the
  // rails; keep this order when adding one.
  std::unique_ptr<engine::Template> model;
  std::vector<std::unique_ptr<TrackPath>> rails;
  Track track;
  Piece pieceData;
  std::unique_ptr<MapPiece> piecePtr;
  MapPiece* piece_ = nullptr;
  std::optional<enemy_test::EnemyRig> enemies;
  // The rails of the spawned enemies, in spawn order; a first hit's comes without gold.
  std::vector<int> Spawns() const {
    std::vector<int> rails;
    for (const auto& e : EnemyTrolleyHelper::m_SpawnedEnemies()) {
      EXPECT_EQ(e->m_Gold, 0);
      rails.push_back(e->m_ChangingTraveller.GetTrackIndex());
    }
    return rails;
  }
  CrackEffect* crack = nullptr;
  DeathSceneController* deathScene = nullptr;
  GameController* controller = nullptr;
  std::shared_ptr<Link> link = std::make_shared<Link>();
};

TEST_F(PlayerHits, DizzyThenAHelmetThenDeath) {
  PlayerController& p = *player;
  // Health counts the helmets of this run: 1 falls to 0 with the helmet, and 0 falls to -1 with
  // death. The hits below come at 0, 1.2, 3 and 6 seconds, all inside the ten seconds of dizziness
  // that make a further hit count.
  p._currentHealth = 1;
  // Rails exist on both sides, and the enemy is expected on rail 0, so the left is preferred when
  // both are free.
  p.m_jumpLeftPoint = SceneTraveler(piece_, 0);
  p.m_jumpRightPoint = SceneTraveler(piece_, 2);

  p.TakeHit(DeathType::obstacle);  // the first: dizzy, free
  EXPECT_EQ(p.CurrentHealth(), 1);
  EXPECT_EQ(Utility("Helmet"), 3);
  EXPECT_TRUE(p.m_HeadStars->ActiveSelf());
  EXPECT_TRUE(Looped(AudioCueName::seeing_stars));
  EXPECT_EQ(Spawns(), std::vector<int>{0});
  EXPECT_TRUE(crack->Owner().ActiveSelf());
  crack->Hide();
  EXPECT_EQ(camera->_shakeTime, 0) << "no shake on a first hit";

  bool blinked = false;
  // About 1.2 s of protection pass here, counted by hand instead of with Pass in order to notice a
  // blink. The cast may drop a frame, which does not matter this far from the end of the
  // protection.
  for (int i = 0; i < int(1.2f / dt); ++i) blinked |= Tick();
  EXPECT_TRUE(blinked);
  p.TakeHit(DeathType::obstacle);  // protected
  EXPECT_EQ(p.CurrentHealth(), 1);
  EXPECT_FALSE(crack->Owner().ActiveSelf()) << "a protected hit shows no crack";

  // 1.2 + 1.8 = 3 s: the protection is over but the dizziness is not, so the next hit costs the
  // helmet.
  Pass(1.8f);  // 3 s after the first
  p.TakeHit(DeathType::obstacle);
  EXPECT_EQ(p.CurrentHealth(), 0);
  // The profile's stock goes from 3 to 2 because the run's last helmet is the one lost.
  EXPECT_EQ(Utility("Helmet"), 2);
  EXPECT_TRUE(p.m_HelmAnim->ActiveSelf());
  EXPECT_TRUE(Plays(AudioCueName::lose_helmet));
  EXPECT_FLOAT_EQ(camera->_shakeTime, Constants::DamageShakeTime);
  EXPECT_FLOAT_EQ(camera->_shakeIntensityX, Constants::DamageShakeHorizontal);
  EXPECT_EQ(p.m_CurrentChar->health(), 0);

  Pass(3);  // 6 s after the first
  // The fraction shows how each reader treats it: the panel cuts 123.9 to 123, while the distance
  // since the last hit keeps it.
  p._distance = 123.9f;
  p._gold = 7;
  controller->OfflineGame = false;  // and no link: offline
  p.TakeHit(DeathType::obstacle);
  EXPECT_EQ(p.CurrentHealth(), -1);
  EXPECT_EQ(p.ReasonForRunEnd(), "obstacle");
  EXPECT_FALSE(p.Enabled());
  EXPECT_EQ(engine::Time::TimeScale(), 1);  // the HUD's death step runs at full speed
  EXPECT_EQ(p.m_GOPanel->ShownCoins(), "7");
  EXPECT_EQ(p.m_GOPanel->ShownMeters(), "123");
  EXPECT_TRUE(p.m_GOPanel->HighScore());
  EXPECT_EQ(deathScene->deathType, DeathType::obstacle);
  EXPECT_TRUE(deathScene->character.Is(p.m_CurrentChar.Get()));
  // Offline there is no save-me to wait for, so the HUD's death step is reached within the same
  // call.
  EXPECT_EQ(hud->m_DeathCrossPresses, 1);
  EXPECT_EQ(user->GetDeathsOfType(DeathType::obstacle), 1);
  EXPECT_EQ(user->GetTotalDeaths(), 1);
  // The earlier hits came at distance 0 and the fatal one does not move the mark, so 123.9 - 0 is
  // left.
  EXPECT_FLOAT_EQ(p.DistanceSinceLastHit(), 123.9f);
}

TEST_F(PlayerHits, TheEnemyComesOnTheRightWhenTheLeftIsNoRail) {
  // Only the right point is given a rail; the left one is not set, which is what turns the enemy
  // to rail 2.
  player->m_jumpRightPoint = SceneTraveler(piece_, 2);
  player->TakeHit(DeathType::obstacle);
  EXPECT_EQ(Spawns(), std::vector<int>{2});
}

TEST_F(PlayerHits, TheSaveMeIsOfferedOnlyOnceOnlineAndWhenAllowed) {
  // All eight combinations are tried, and only one offers the choice: not used yet, online, and
  // not forbidden by the caller.
  for (int used = 0; used < 2; ++used)
    for (int online = 0; online < 2; ++online)
      for (int noSaveMe = 0; noSaveMe < 2; ++noSaveMe) {
        SCOPED_TRACE(testing::Message() << used << online << noSaveMe);
        engine->Step();  // one death a frame
        // The count and the panel carry over from the pass before, so both are cleared before each
        // death.
        hud->m_DeathCrossPresses = 0;
        auto ui = UIController::Instance();
        ui->DisplayPanel("LifeRestoredPanel", false);
        player->usedSaveMe(used);
        controller->OfflineGame = false;
        ConnectivityMonitor::SetPrimary(link);
        link->online = online == 1;
        player->Die(DeathType::train, noSaveMe);
        const bool offer = !used && online && !noSaveMe;
        EXPECT_EQ(ui->PanelIsOpen("LifeRestoredPanel"), offer);
        // The two outcomes exclude each other: while the choice is open the HUD's death step is
        // held back, otherwise it comes at once.
        EXPECT_EQ(hud->m_DeathCrossPresses, offer ? 0 : 1);
      }
  // The shipped default: an offline game counts as online.
  engine->Step();
  controller->OfflineGame = true;
  ConnectivityMonitor::SetPrimary(nullptr);
  player->usedSaveMe(false);
  player->Die(DeathType::wall, false);
  EXPECT_TRUE(UIController::Instance()->PanelIsOpen("LifeRestoredPanel"));
  // 2 x 2 x 2 = 8 train deaths and one at the wall make 9, so a death is counted whether or not
  // the save-me is offered.
  EXPECT_EQ(user->GetTotalDeaths(), 9);
  EXPECT_EQ(user->GetDeathsOfType(DeathType::train), 8);
}

TEST_F(PlayerHits, ATrainCostsAHelmetAndClearsTheDizziness) {
  PlayerController& p = *player;
  p._currentHealth = 2;
  p.TakeHit(DeathType::obstacle);
  // Long enough for the protection to end, while about 7.5 s of the dizziness remain for the train
  // to clear.
  Pass(2.5f);
  p.TakeHitTrain(DeathType::train);
  // Health goes from 2 to 1, so a helmet is still left on the run and the profile's stock is not
  // touched.
  EXPECT_EQ(p.CurrentHealth(), 1);
  EXPECT_EQ(p._vunerableOnHitTime, 0);
  EXPECT_FALSE(p.m_HeadStars->ActiveSelf());
  EXPECT_FALSE(Looped(AudioCueName::seeing_stars));
  EXPECT_FALSE(Plays(AudioCueName::seeing_stars));
  EXPECT_FLOAT_EQ(p._hitInvunerableTime, 2);
  EXPECT_EQ(Utility("Helmet"), 3) << "only the last helmet uses the profile's";

  // With none left a train ends the run, and the steps after the death still run.
  Pass(2.5f);
  p._currentHealth = 0;
  p.TakeHitTrain(DeathType::train);
  EXPECT_EQ(p.ReasonForRunEnd(), "train");
  EXPECT_FLOAT_EQ(p._hitInvunerableTime, 2);
  EXPECT_NE(dynamic_cast<TrolleySpeedUp*>(p.currentState().get()), nullptr);

  // Jump wheels cover a jump in the air.
  engine->Step();
  // The death disabled the player, so it is switched on again for the next part.
  p.SetEnabled(true);
  // Uses up the two seconds of protection the last train gave; otherwise the unchanged health
  // below could not be credited to the wheels.
  Pass(2.5f);
  p._currentHealth = 1;
  p._hasJumpWheels = true;
  // Time left in the jump is what counts as being in the air. At 0 the same wheels cover nothing,
  // and since the second train costs the helmet right away, the covered one gave no protection
  // either.
  p._jumpTimeRemaining = 0.3f;
  p.TakeHitTrain(DeathType::train);
  EXPECT_EQ(p.CurrentHealth(), 1);
  p._jumpTimeRemaining = 0;
  p.TakeHitTrain(DeathType::train);
  EXPECT_EQ(p.CurrentHealth(), 0);
}

TEST_F(PlayerHits, AWallCarriesTheTrolleyPast) {
  PlayerController& p = *player;
  // The scan fills m_planeScanPoints, here with one point for each rail, and TakeHitWall takes its
  // destination from the first of them. It has to be repeated before a further wall, as the
  // trolley has moved on by then.
  p.ScanTrack(0);
  ASSERT_EQ(p.m_planeScanPoints.size(), 3u);
  // A copy, so that the comparison below does not depend on what the hit does to the list.
  const SceneTraveler first = p.m_planeScanPoints.front();

  // Invincible: only the passing.
  p.SetCheatInvincibility(true);
  p._currentHealth = 1;
  p.TakeHitWall();
  EXPECT_EQ(p.m_playerTraveler.GetTrackIndex(), 0);
  // The trolley lands 5 past the scan point, and since the rails run towards negative z that is a
  // subtraction.
  EXPECT_NEAR(p.m_playerTraveler.position().z, first.position().z - 5, 1e-3f);
  EXPECT_EQ(hud->m_WhiteFlashes, 1);
  EXPECT_EQ(p.CurrentHealth(), 1);
  EXPECT_EQ(p._hitInvunerableTime, 0);

  // A helmet, walls ignore protection, and no protection follows.
  p.SetCheatInvincibility(false);
  p._hitInvunerableTime = 1;
  p.ScanTrack(0);
  p.TakeHitWall();
  EXPECT_EQ(p.CurrentHealth(), 0);
  EXPECT_EQ(Utility("Helmet"), 2);
  EXPECT_TRUE(Plays(AudioCueName::lose_helmet));
  EXPECT_EQ(p.DistanceSinceLastHit(), 0);

  // The last one: carried past, placed, dead.
  p.ScanTrack(0);
  p.TakeHitWall();
  EXPECT_EQ(p.ReasonForRunEnd(), "wall");
  EXPECT_LT((p.getPosition() - p.m_playerTraveler.position()).Magnitude(), 1e-4f);

  // Near a dead end the scan point itself stands; with no scan point and no
  // next piece the trolley stays and nothing flashes.
  p.m_playerTraveler = SceneTraveler(piece_, 1);
  // 38 of the 40 are used, so the 2 that are left are less than the 5 a wall normally carries the
  // trolley past its scan point.
  p.m_playerTraveler.Advance(38);
  p.ScanTrack(0);
  // Health was already used up by the last wall; invincibility leaves only the passing to be
  // tested.
  p.SetCheatInvincibility(true);
  p.TakeHitWall();
  EXPECT_TRUE(p.m_playerTraveler.current() == piece_);
  p.m_planeScanPoints.clear();
  const int flashes = hud->m_WhiteFlashes;
  const Vector3 stays = p.m_playerTraveler.position();
  p.TakeHitWall();
  EXPECT_EQ(p.m_playerTraveler.position(), stays);
  EXPECT_EQ(hud->m_WhiteFlashes, flashes);
}

// The timer tests at several frame lengths. SetUp replaces the one of PlayerHits, so the scene is
// still built only once.
class PlayerTimers : public PlayerHits, public testing::WithParamInterface<double> {
 protected:
  void SetUp() override { Start(GetParam()); }
};

TEST_P(PlayerTimers, HitProtectionBlinksFourTimesASecond) {
  player->_hitInvunerableTime = 2;
  int hidden = 0, changes = 0;
  bool last = false;
  for (int i = 0; player->_hitInvunerableTime > 0; ++i) {
    // The blink goes by the time left before the frame is subtracted, so it is read ahead of Tick.
    const float before = player->_hitInvunerableTime;
    const bool out = Tick();
    // The character is hidden in the upper half of each quarter second. With 1.95 s left, 4 x 1.95
    // = 7.8 has the fraction 0.8 and hides it; with 1.85 s, 7.4 has 0.4 and shows it.
    EXPECT_EQ(out, 4 * before - std::floor(4 * before) > 0.5f) << "frame " << i;
    hidden += out;
    changes += out != last;
    last = out;
  }
  // Exactly 0 and not a little below, so the last frame's overshoot is cut off.
  EXPECT_EQ(player->_hitInvunerableTime, 0);
  EXPECT_NEAR(changes, 16, 1);            // 8 blinks in 2 s
  EXPECT_NEAR(hidden * dt, 1.0f, 0.15f);  // a half, less the frames on the edge
}

TEST_P(PlayerTimers, PowerUpInvulnerabilityBlinksOnlyInRunningAndSurfingStates) {
  // Sets the state, grants half a second and runs it out, answering whether any frame hid the
  // character. The |= calls Tick in every round; a short-circuiting || would stop ticking after
  // the first blink and never leave the loop.
  const auto blinks = [&](std::shared_ptr<TrolleyState> state) {
    player->currentState(std::move(state));
    player->GiveInvulnerability(0.5f);
    bool any = false;
    while (player->_invulnerabilityTime > 0) any |= Tick();
    EXPECT_FALSE(player->_isInvincible);
    return any;
  };
  EXPECT_TRUE(blinks(MakeState<TrolleyIdle>()));
  EXPECT_TRUE(blinks(MakeState<TrolleyStopped>()));
  EXPECT_TRUE(blinks(MakeState<SurfingIdle>()));
  EXPECT_FALSE(blinks(MakeState<TrolleyRocket>()));
  EXPECT_FALSE(blinks(MakeState<TrolleyMiniRocket>()));
  EXPECT_FALSE(blinks(MakeState<DrivingIdle>()));
  EXPECT_FALSE(blinks(MakeState<FlyingIdle>()));

  // A time already spent leaves no invincibility behind.
  player->GiveInvulnerability(0);
  Tick();
  EXPECT_FALSE(player->_isInvincible);
  player->GiveInvulnerability(-4);
  Tick();
  EXPECT_FALSE(player->_isInvincible);
}

TEST_P(PlayerTimers, TheMagnetAndTheDizzinessRunOut) {
  PlayerController& p = *player;
  p.ObjectCollide(PickupsEnum::Magnet);  // 1 s without an upgrade
  ASSERT_TRUE(p.hasMagnet());
  EXPECT_TRUE(p.m_MagnetSparks->ActiveSelf());
  EXPECT_TRUE(Looped(AudioCueName::magnet));
  p.TakeHit(DeathType::obstacle);
  ASSERT_TRUE(Looped(AudioCueName::seeing_stars));

  int frames = 0;
  // The limit on frames keeps a timer that never ends from hanging the test.
  while (p.hasMagnet() && frames < 1000) {
    Tick();
    ++frames;
  }
  // The timer may end up to a frame late; the extra hundredth of a frame covers float error.
  EXPECT_NEAR(frames * dt, 1.0f, dt * 1.01f);
  EXPECT_FALSE(p.m_MagnetSparks->ActiveSelf());
  EXPECT_FALSE(Plays(AudioCueName::magnet));

  while (p._vunerableOnHitTime > 0 && frames < 2000) {
    EXPECT_TRUE(p.m_HeadStars->ActiveSelf());
    Tick();
    ++frames;
  }
  // The same frame count goes on because the magnet and the dizziness began before the first Tick,
  // so it measures ten seconds from the hit and not from the magnet's end.
  EXPECT_NEAR(frames * dt, 10.0f, dt * 1.01f);
  EXPECT_EQ(p._vunerableOnHitTime, 0);
  EXPECT_FALSE(p.m_HeadStars->ActiveSelf());
  EXPECT_FALSE(Looped(AudioCueName::seeing_stars));
  EXPECT_FALSE(Plays(AudioCueName::seeing_stars));
}

TEST_P(PlayerTimers, TheLookBackPoseComesAtMostEveryTenSeconds) {
  PlayerController& p = *player;
  int poses = 0;
  // Clears the flag first, so only a pose granted by this very call is counted.
  const auto pose = [&] {
    p._lookingBack = false;
    p.TryVictoryPose();
    poses += p._lookingBack;
  };
  pose();
  EXPECT_EQ(poses, 0) << "the timer starts at 0 with the run";
  Pass(10);
  // The ten seconds are up, so the two refusals that follow come from the jump and from surfing
  // alone.
  p._jumpState = PlayerController::JumpState::JumpLeft;
  pose();
  p._jumpState = PlayerController::JumpState::None;
  p.currentState(MakeState<SurfingIdle>());
  pose();
  EXPECT_EQ(poses, 0);
  p.currentState(MakeState<TrolleySlowDown>());
  // The hook succeeds at once, which also shows that the refused tries did not restart the wait.
  AudioHooks::VictoryPose();  // the coin ladder's hook
  EXPECT_TRUE(p._lookingBack);
  EXPECT_EQ(p.m_CurrentChar->pCurrentAnimation, CharAnim::lookback);
  // The granted pose restarts the wait: refused at 0 and 5 s, allowed at 10 s. The one from the
  // hook is not in the count, since pose clears its flag.
  pose();
  Pass(5);
  pose();
  EXPECT_EQ(poses, 0);
  Pass(5);
  pose();
  EXPECT_EQ(poses, 1);
}

// 1/64 is exact in binary and 1/60 is not, so the timers are tried both with and without rounding
// error in the step.
INSTANTIATE_TEST_SUITE_P(Steps, PlayerTimers, testing::Values(1.0 / 60, 1.0 / 64));

// ---- Gold and energy ----

TEST_F(PlayerHits, SacksCarriesAndTheStone) {
  PlayerController& p = *player;
  p._goldCarry = 0;
  p.AddGold(3);
  // Gold counts by halves with the odd one carried: 3 gives 1 and carries 1, and the next 1 makes
  // 2 with the carry, which gives one more.
  EXPECT_EQ(p.gold(), 1);
  EXPECT_EQ(p._goldCarry, 1);
  p.ResetPlayer();
  EXPECT_EQ(p._goldCarry, 1) << "the carry survives the reset";
  p.AddGold(1);
  EXPECT_EQ(p.gold(), 1);

  user->SetSetting("OneOff_PhilosophersStoneRewardPackage", true);
  ASSERT_TRUE(user->HasPhilosophersStone());
  p.ResetPlayer();
  // A reset keeps both remainders, so they are cleared by hand for the sum below to start from
  // nothing.
  p._goldCarry = 0;
  p._restGold = 0;
  p.AddGold(3);  // 4.5: 4 now, halved to 2, the odd half kept
  EXPECT_EQ(p.gold(), 2);
  EXPECT_EQ(p._restGold, 1);
  EXPECT_EQ(p._goldCarry, 0);
}

TEST_F(PlayerHits, ASpareBatteryIsKeptWhenTheEnergyRunsOutInARocket) {
  Utilities("Battery", 1);
  State<TrolleyRocket>(false);
  // A drain of 1 is more than the 0.1 left, so the energy runs out in this call and comes back at
  // the full 150.
  player->_currentEnergy = 0.1f;
  player->DrainEnergy(1);
  EXPECT_EQ(player->CurrentEnergy(), 150);
  EXPECT_EQ(Utility("Battery"), 1);
}

TEST_F(PlayerHits, EnergyDropPitStopsAndTimeGoingBackwards) {
  PlayerController& p = *player;
  p.EnergyDrop();
  EXPECT_EQ(p.CurrentEnergy(), 6);
  // A negative time, as from a clock set back, must not take energy away.
  p.RegenEnergy(-3600);
  EXPECT_EQ(p.CurrentEnergy(), 6);
  // 6 of the full 150 is 4 percent.
  EXPECT_EQ(p.CurrentEnergyPercentage(), 4);
  // A NaN added to the energy would spread to all later sums, so it has to be ignored.
  p.RegenEnergy(std::nanf(""));
  EXPECT_EQ(p.CurrentEnergy(), 6);
  p.StopForPitstop();
  EXPECT_TRUE(p._inPitstop);
  EXPECT_NE(dynamic_cast<TrolleySlowDown*>(p.currentState().get()), nullptr);
}

// The mystery box at the edges of its bands.
TEST_F(PlayerHits, TheMysteryBoxAtItsBandEdges) {
  // Tries seeds until the first draw is r, then gives that seed to the shared generator, so the
  // box's next draw is r. This holds only while the box draws first, with this same range. An r
  // the range cannot give would keep the search going.
  const auto seedFor = [](int r) {
    for (uint32_t seed = 1;; ++seed) {
      engine::UniformRandom probe(seed);
      if (probe.Range(0, 95) == r) {
        engine::Random::Seed(seed);
        return;
      }
    }
  };
  struct Edge {
    int r;
    const char* message;
  };
  // The first and last number of each band, so a limit that moves by one is caught. The bands fill
  // 0 to 94 without a gap: 10, 20, 20, 5, 15, 5 and 20 numbers.
  const Edge edges[] = {
      {0, "Wheel token!"},   {9, "Wheel token!"},         {10, "Extra helmet!"},
      {29, "Extra helmet!"}, {30, "+100 gold!"},          {49, "+100 gold!"},
      {50, "+1000 gold!"},   {54, "+1000 gold!"},         {55, "Start rocket!"},
      {69, "Start rocket!"}, {70, "Super start rocket!"}, {74, "Super start rocket!"},
      {75, "Energy kiss!"},  {94, "Energy kiss!"}};
  for (const Edge& e : edges) {
    SCOPED_TRACE(e.r);
    // Two neighbouring entries share a message, so without clearing, the second could pass on the
    // first one's text.
    hud->ClearMessages();
    seedFor(e.r);
    player->ObjectCollide(PickupsEnum::MysteryBox);
    EXPECT_TRUE(HudShowsMessage(*hud, e.message));
  }
}

}  // namespace
