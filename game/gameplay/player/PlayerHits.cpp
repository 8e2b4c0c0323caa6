// Hits, helmets and the end of a run.

#include <cmath>
#include <string>

#include "engine/content/Enum.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/flow/GameController.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/foundation/base/TimedDestroy.h"
#include "game/gameplay/Constants.h"
#include "game/gameplay/camera/GameCam.h"
#include "game/gameplay/death/CrackEffect.h"
#include "game/gameplay/death/DeathSceneController.h"
#include "game/gameplay/death/DeathSequenceGuard.h"
#include "game/gameplay/enemies/EnemyTrolleyHelper.h"
#include "game/gameplay/environment/Billboard.h"
#include "game/gameplay/generator/Generator.h"
#include "game/gameplay/map/MapPiece.h"
#include "game/gameplay/player/CatalogueValue.h"
#include "game/gameplay/player/PlayerController.h"
#include "game/profile/User.h"
#include "game/ui/GameOverPanel.h"
#include "game/ui/UIController.h"
#include "game/ui/hud/GameHUD.h"

namespace {

using DuskNetClient::PelkCartRally::StoreItems::Helmet;

constexpr float kExplosionScale = 1.5f;
// How far a wall hit carries the trolley past the wall's scan point.
constexpr float kWallPassing = 5;

void PlayCue(AudioCueName cue, bool loop = false) {
  if (engine::Ref<AudioManager> audio = AudioManager::Instance()) audio->PlayCue(cue, loop);
}

void CutCue(AudioCueName cue) {
  if (engine::Ref<AudioManager> audio = AudioManager::Instance()) audio->CutCue(cue);
}

}  // namespace

// ---- Shared steps ----

void PlayerController::p_OfferNoDamageDistance() {
  // Measures the stretch since the last recorded hit. The hit methods call it before they test for
  // protection, and an ignored hit does not move the start: after a hit at 300, one ignored at 800
  // offers 500 and the next at 900 offers 600.
  if (engine::Ref<User> user = User::Instance()) user->NoDamageDistance(_distance - _lastHitDist);
}

// Jump wheels protect just while a jump is in progress; the other conditions hold throughout.
// TakeHitWall does not use this test: there neither the grace after a hit nor jump wheels help.
bool PlayerController::p_Protected() const {
  return _hitInvunerableTime > 0 || (_hasJumpWheels && _jumpTimeRemaining > 0) ||
         cheatInvincibility || _isInvincible;
}

// Health is the number of helmets left, and below 0 the run ends. From 2, the first loss plays the
// sound, the second reaches 0 and also spends the helmet utility, and the third gives -1 with no
// helmet sound. Ending the run is left to the caller.
void PlayerController::p_LoseHelmet() {
  const int before = _currentHealth;
  _currentHealth = before - 1;
  if (before == 1) {
    if (engine::Ref<User> user = User::Instance()) user->UtilityUsed<Helmet>();
    PlayCue(AudioCueName::lose_helmet);
    if (m_HelmAnim) m_HelmAnim->SetActive(true);
  } else if (before >= 2) {
    PlayCue(AudioCueName::lose_helmet);
  }
  p_TellHealth();
}

void PlayerController::p_TellHealth() {
  if (m_CurrentChar) m_CurrentChar->health(_currentHealth);
}

void PlayerController::p_Explosion() {
  // Without an explosion point the player's own transform serves as both place and parent
  // argument.
  engine::Transform* point = m_ExplosionPoint ? &m_ExplosionPoint->GetTransform() : &GetTransform();
  TimedDestroy::Spawn(m_Explosion, point->Position(), Billboard::s_Direction, point,
                      kExplosionScale);
}

// Must follow p_OfferNoDamageDistance, because it moves the point from which that distance is
// measured.
void PlayerController::p_LastHit() {
  _lastHitDist = _distance;
  _lastHitChallenge = ChallengeLevel();
  CrackEffect::Trigger();
}

// ---- The hits ----

void PlayerController::TakeHit(DeathType deathType) {
  p_OfferNoDamageDistance();
  if (p_Protected()) return;
  engine::Ref<Generator> generator = Generator::Instance();

  // The tutorial costs nothing: its stretch starts again.
  if (generator && generator->onTutorial()) {
    _tutorialRamState = 0;
    // The generator is stopped before it is started again with the same environment settings, and
    // the player is then set in motion on the new stretch.
    generator->StopGenerator();
    generator->StartGenerator(m_EnviromentSettings.Get());
    StartPlayer();
    // StartPlayer chooses its state by the current family, so a surfer would go on surfing; this
    // puts the retry on the trolley in either case.
    p_EnterState(MakeState<TrolleySpeedUp>());
    if (m_HUD) m_HUD->ShowTutorialRetry();
    return;
  }

  // A hit inside the window left by an earlier one costs a helmet. A hit outside it, in the other
  // branch, just opens the window and brings the stars.
  if (_vunerableOnHitTime > 0) {
    engine::Ref<GameCam> camera = m_CameraController ? m_CameraController : GameCam::Instance();
    if (camera)
      camera->Shake(Constants::DamageShakeTime, Constants::DamageShakeHorizontal,
                    Constants::DamageShakeVertical);
    p_LoseHelmet();
    _hitInvunerableTime = Constants::InvincibleOnHit;
    // The window is opened anew, so a further hit after the grace but within this time costs
    // another helmet.
    _vunerableOnHitTime = Constants::VunerableOnHit;
    StartPlayer();
    TrolleyState::SlowDownFromHit(generator && generator->CurrentWorld() == WorldsEnum::summer);
    p_Explosion();
    // Health of 0 still survives: it means that the last helmet has just gone. Below 0 there was
    // none to lose.
    if (_currentHealth < 0) {
      p_TellHealth();
      Die(deathType, false);
    }
  } else {
    _hitInvunerableTime = Constants::InvincibleOnHit;
    _vunerableOnHitTime = Constants::VunerableOnHit;
    if (m_HeadStars) m_HeadStars->SetActive(true);
    StartPlayer();
    p_Explosion();
    // The cue is looped, so something must cut it: UpdateTimers does when the window ends, and
    // TakeHitTrain when it closes the window early.
    PlayCue(AudioCueName::seeing_stars, true);
    // An enemy comes in beside the trolley, on the left when it can.
    for (const SceneTraveler* point : {&m_jumpLeftPoint, &m_jumpRightPoint}) {
      if (!point->IsValid() || !EnemyTrolleyHelper::IsNewEnemySpawnObstructed(*point)) continue;
      point->current()->SpawnEnemyTrolley(*point, true, false);
      break;
    }
  }
  p_LastHit();
}

// A train costs a helmet at once, with no first hit that merely stuns, and its death check comes
// before the hit's remaining effects.
void PlayerController::TakeHitTrain(DeathType deathType) {
  p_OfferNoDamageDistance();
  if (p_Protected()) return;
  p_LoseHelmet();
  // A save-me resumes from here, so the rest still follows a death.
  if (_currentHealth < 0) Die(deathType, false);
  p_TellHealth();
  _hitInvunerableTime = Constants::InvincibleOnHit;
  // Closes the stun window together with its stars and looped cue, which would otherwise outlast
  // it, as UpdateTimers acts on a time above 0 only.
  _vunerableOnHitTime = 0;
  if (m_HeadStars) m_HeadStars->SetActive(false);
  p_Explosion();
  CutCue(AudioCueName::seeing_stars);
  StartPlayer();
  p_LastHit();
}

void PlayerController::TakeHitWall() {
  p_OfferNoDamageDistance();
  // Past the wall: onto the first rail point across the trolley and 5 on, or
  // to the start of the next piece.
  auto passWall = [this] {
    // The result tells the two ways past apart: true when a scan point was used, false when the
    // next piece was tried instead.
    if (!m_planeScanPoints.empty()) {
      SceneTraveler passed = m_planeScanPoints.front();
      passed.Advance(kWallPassing);
      // Beyond a dead end the scan point itself stands; the generator acts next frame.
      m_playerTraveler = passed.current() ? passed : m_planeScanPoints.front();
      if (m_HUD) m_HUD->FlashWhite();
      return true;
    }
    // With no current piece, or none after it, the traveller stays where it is.
    MapPiece* piece = m_playerTraveler.current();
    if (MapPiece* next = piece ? piece->GetNext(0) : nullptr)
      m_playerTraveler = SceneTraveler(next);
    return false;
  };
  // An invincible player goes through the wall without losing a helmet, but must still be moved
  // past it or remain in front of the wall.
  if (cheatInvincibility || _isInvincible) {
    passWall();
    return;
  }
  const int before = _currentHealth;
  // The same count as in p_LoseHelmet, but the sound waits until the player is known to have
  // survived.
  _currentHealth = before - 1;
  if (before == 1) {
    if (engine::Ref<User> user = User::Instance()) user->UtilityUsed<Helmet>();
    if (m_HelmAnim) m_HelmAnim->SetActive(true);
  }
  p_TellHealth();
  if (_currentHealth < 0) {
    // The traveller is moved and the trolley placed before Die pauses the run, so the run is left
    // standing beyond the wall if a way past was found.
    passWall();
    PositionTrolley();
    Die(DeathType::wall, false);
  } else if (passWall()) {
    // Getting past the wall is the condition itself, so the move happens for survivors in any case
    // and the sound follows a move onto a scan point.
    PlayCue(AudioCueName::lose_helmet);
  }
}

// ---- The end of a run ----

void PlayerController::Die(DeathType deathType, bool noSaveMe) {
  // One death a frame: whatever else the frame reaches afterwards leaves the run alone.
  if (p_DiedThisFrame()) return;
  p_DeathFrame = engine::Time::FrameCount();
  engine::Ref<User> user = User::Instance();
  engine::Ref<Generator> generator = Generator::Instance();

  int metres = 0;
  // The distance is rounded down, so 1234.9 is shown as 1234 metres.
  WholeCatalogueValue(std::floor(double(_distance)), metres);
  const bool best = user && _distance > float(user->FurthestDistance());
  if (m_GOPanel) m_GOPanel->SetScore(std::to_string(_gold), std::to_string(metres), best);

  SetEnabled(false);
  engine::Ref<GameController> controller = GameController::Instance();
  if (controller)
    controller->PauseRun();
  else
    engine::Log::Error("PlayerController.Die: there is no GameController to pause the run", this);

  // The scene gets its details before the death sequence begins below. Without a generator it
  // falls back to the sky scene.
  if (engine::Ref<DeathSceneController> scene = DeathSceneController::Instance()) {
    scene->sceneType = generator ? generator->sceneType() : SceneType::sky;
    scene->deathType = deathType;
    scene->character = m_CurrentChar;
  }
  DeathSequenceGuard::Begin();

  m_ReasonForRunEnd = std::string(engine::EnumName(deathType));
  engine::Log::Info("PlayerController: the run ended by " + m_ReasonForRunEnd);

  // The save-me panel needs a first use in this run, a controller that reports internet, and a
  // caller that allows it. Failing one of these, the death goes straight to the HUD.
  if (_usedSaveMe || !controller || !controller->HasInternet() || noSaveMe) {
    engine::Ref<GameHUD> hud = m_HUD ? m_HUD : GameHUD::Instance();
    if (hud) hud->DeathCrossPressed(false);
  } else if (engine::Ref<UIController> ui = UIController::Instance()) {
    ui->DisplayPanel("LifeRestoredPanel", true);
  }

  // Logged for an offered save-me too, so a run that is resumed has still recorded this death.
  if (user) user->LogDeath(deathType);
}
