// The player's energy, the stops when it is gone or at a pit stop, and the
// run's timed effects.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/Log.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/gameplay/Constants.h"
#include "game/gameplay/generator/Generator.h"
#include "game/gameplay/player/PlayerController.h"
#include "game/profile/User.h"
#include "game/ui/hud/GameHUD.h"

namespace {

using DuskNetClient::PelkCartRally::StoreItems::Battery;

constexpr float kSweatEnergy = 37.5f;  // the character sweats from a quarter battery down
constexpr float kDroppedEnergy = 6;
// Where a blinking character goes for the frame.
const engine::Vector3 kOutOfSight{0, 1000, 0};

void CutCue(AudioCueName cue) {
  if (engine::Ref<AudioManager> audio = AudioManager::Instance()) audio->CutCue(cue);
}

// Power-up invulnerability blinks in the running and surfing states, not in a rocket.
bool BlinksInvulnerable(const std::shared_ptr<TrolleyState>& state) {
  TrolleyState* s = state.get();
  if (!s) return false;
  // The rocket tests come first so that a rocket state is refused even if its type derives from
  // one of the two states accepted below.
  if (dynamic_cast<TrolleyRocket*>(s) || dynamic_cast<TrolleySuperRocket*>(s) ||
      dynamic_cast<TrolleyMiniRocket*>(s))
    return false;
  return dynamic_cast<DefaultTrolleyState*>(s) || dynamic_cast<SurfingState*>(s);
}

// A missing state counts as not surfing, so callers fall back to the trolley versions of their
// states.
bool Surfing(const std::shared_ptr<TrolleyState>& state) {
  return state && state->family() == TrolleyState::Family::Surfing;
}

}  // namespace

// ---- Energy ---------------------------------------------------------------------------------

void PlayerController::DrainEnergy(float elapsedTime) {
  // Both early returns leave the HUD level and the sweat effect as they were, along with the
  // energy.
  if (cheatNoEnergyDrain) return;
  if (auto generator = Generator::Instance(); generator && generator->onTutorial()) return;

  auto user = User::Instance();
  const bool grail = user && user->HasHolyGrail();
  // The grail halves the drain; without a user the full rate applies.
  const float rate = grail ? Constants::EnergyDrainRate / 2 : Constants::EnergyDrainRate;
  // The floor makes the test for exactly 0 below reliable: with 0.25 left and 0.5 to take, the
  // difference of -0.25 becomes 0.
  _currentEnergy = std::max(_currentEnergy - rate * elapsedTime, 0.0f);
  if (auto hud = GameHUD::Instance()) hud->SetBatteryLevel(CurrentEnergyPercentage());

  if (_currentEnergy == 0) {
    // A missing user counts as having no spare battery, so the trolley stops.
    if (!user || user->GetUtilityCount<Battery>() <= 0) {
      SlowToStop();
    } else {
      _currentEnergy = Constants::PlayerStartEnergy;
      if (auto audio = AudioManager::Instance()) audio->PlayCue(AudioCueName::charge, false);
      UsePowerup(Inventory::Battery, false);
    }
  }
  // Judged after a possible battery swap, so the sweat follows the refilled energy and not the 0
  // that led to the swap.
  if (m_SweatAnim) m_SweatAnim->SetActive(_currentEnergy <= kSweatEnergy);
}

// Charges a waiting trolley and keeps the HUD in step. The negated comparison also turns away a
// NaN time, which would otherwise stay in the energy through later additions.
void PlayerController::RegenEnergy(float elapsedTime) {
  // A clock set back while the game was away gives a negative time: it takes nothing.
  if (!(elapsedTime >= 0)) return;
  // No upper bound: a trolley that waits at a stop beyond full keeps charging.
  _currentEnergy += Constants::EnergyRechargeRate * elapsedTime;
  auto hud = GameHUD::Instance();
  if (hud) hud->SetBatteryLevel(CurrentEnergyPercentage());
  if (m_SweatAnim) m_SweatAnim->SetActive(_currentEnergy <= kSweatEnergy);
  // Runs on each call made at or above the starting energy, not just on the one that reaches it,
  // so the button must accept repeated updates.
  if (hud && _currentEnergy >= Constants::PlayerStartEnergy) hud->UpdatePitstopButton();
}

// Unlike RegenEnergy this caps the result at the starting energy. The HUD is not told here; its
// level follows with the next drain or charge.
void PlayerController::GiveEnergy(float amount) {
  _currentEnergy = std::min(Constants::PlayerStartEnergy, _currentEnergy + amount);
}

void PlayerController::EnergyToMax() {
  _currentEnergy = Constants::PlayerStartEnergy;
}

// Sets the energy to 6 whatever it was before. That is below the sweat threshold of 37.5, so the
// next drain that is not skipped switches the sweat on, unless a battery refills the energy first.
void PlayerController::EnergyDrop() {
  _currentEnergy = kDroppedEnergy;
}

// ---- Stops ----------------------------------------------------------------------------------

void PlayerController::SlowToStop() {
  if (auto user = User::Instance()) user->IncreaseRunOutOfEnergyCount();
  // The family is read from the state being left, so a surfer slows down as a surfer and anything
  // else as a trolley.
  if (Surfing(_currentState))
    p_EnterState(MakeState<SurfingSlowDown>());
  else
    p_EnterState(MakeState<TrolleySlowDown>());
}

void PlayerController::StopForPitstop() {
  SlowToStop();
  // HandleStop reads this flag to choose between the pit-stop popup and the out-of-energy panel.
  // It stays set until LeavePitStop or ResetPlayer clears it.
  _inPitstop = true;
}

void PlayerController::HandleStop() {
  // The run's gold and the saved gold are added in 64 bits, then clamped to what the HUD takes.
  // For example 2,000,000,000 and 500,000,000 make 2,500,000,000, which is passed on as
  // 2,147,483,647.
  int64_t available = _gold;
  if (auto user = User::Instance()) available += user->CurrentGold();
  const int gold = int(std::clamp<int64_t>(available, std::numeric_limits<int>::min(),
                                           std::numeric_limits<int>::max()));
  auto hud = GameHUD::Instance();
  if (!hud) return;
  if (_inPitstop)
    hud->ShowPitStopPop(gold);
  else
    hud->ShowOutOfEnergyPanel(gold);
}

void PlayerController::SpeedUpAndMove() {
  if (Surfing(_currentState))
    p_EnterState(MakeState<SurfingSpeedUp>());
  else
    p_EnterState(MakeState<TrolleySpeedUp>());
}

void PlayerController::LeavePitStop() {
  // Cleared so that a later stop for lack of energy is not shown as a pit stop.
  _inPitstop = false;
  SpeedUpAndMove();
}

void PlayerController::ShowFullyRestedAnim() {
  // There is no rested state for surfing here, so a surfer simply keeps the current state.
  if (Surfing(_currentState)) return;
  engine::Log::Info("showing full rest");
  p_EnterState(MakeState<TrolleyFullRested>());
}

// ---- Timed effects --------------------------------------------------------------------------

void PlayerController::UpdateTimers(float elapsedTime) {
  // A time that ran out with the flag still set (given as 0, or restored late)
  // must not leave the trolley invincible for good.
  if (_invulnerabilityTime <= 0 && _isInvincible) _isInvincible = false;
  if (_invulnerabilityTime > 0) {
    // The state decides just the blinking; the countdown below goes on in a rocket too.
    if (BlinksInvulnerable(_currentState)) p_Blink(_invulnerabilityTime);
    _invulnerabilityTime -= elapsedTime;
    if (_invulnerabilityTime <= 0) _isInvincible = false;
  }
  if (_jumpWheelsTime > 0) {
    _jumpWheelsTime -= elapsedTime;
    if (_jumpWheelsTime <= 0) _hasJumpWheels = false;
  }
  if (_magnetTime > 0) {
    _magnetTime -= elapsedTime;
    // Reached once per magnet, since a time at or below 0 fails the outer test on the next update.
    if (_magnetTime <= 0) {
      _hasMagnet = false;
      if (m_MagnetSparks) m_MagnetSparks->SetActive(false);
      CutCue(AudioCueName::magnet);
    }
  }
  if (_hitInvunerableTime > 0) {
    // The grace after a hit blinks in whatever state the player is, without the rocket exception
    // used above.
    p_Blink(_hitInvunerableTime);
    _hitInvunerableTime -= elapsedTime;
    if (_hitInvunerableTime < 0) _hitInvunerableTime = 0;
  }
  if (_vunerableOnHitTime > 0) {
    _vunerableOnHitTime -= elapsedTime;
    // Ended also when the count lands on exactly 0.
    if (_vunerableOnHitTime <= 0) {
      // With the window closed, the next unprotected hit counts as a first hit again and costs no
      // helmet in TakeHit.
      _vunerableOnHitTime = 0;
      if (m_HeadStars) m_HeadStars->SetActive(false);
      CutCue(AudioCueName::seeing_stars);
    }
  }
  _victoryPoseTimer += elapsedTime;
}

// Hides the character in the upper half of each quarter second left. At 1.2 seconds, 4.8 has a
// fraction of 0.8 and hides it; at 1.1 seconds, 4.4 has a fraction of 0.4 and leaves it in place.
void PlayerController::p_Blink(float time) {
  if (!m_CurrentChar) return;
  const float quarters = 4 * time;
  if (quarters - std::floor(quarters) > 0.5f) m_CurrentChar->PositionCharacter(kOutOfSight);
}

// Replaces the time left rather than adding to it, so a short grant cuts a longer one down.
void PlayerController::GiveInvulnerability(float time) {
  _invulnerabilityTime = time;
  _isInvincible = true;
}

void PlayerController::TryVictoryPose() {
  // An early return leaves the timer alone, so a pose that is due stays due until the jump is over
  // and the state allows it.
  if (_victoryPoseTimer < Constants::VictoryPoseTime || _jumpState != JumpState::None) return;
  // The cast also accepts states derived from the default one, and gives null for a missing state.
  if (!dynamic_cast<DefaultTrolleyState*>(_currentState.get())) return;
  _victoryPoseTimer = 0;
  if (m_CurrentChar) m_CurrentChar->Play(CharAnim::lookback, _currentHealth);
  _lookingBack = true;
}
