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

bool Surfing(const std::shared_ptr<TrolleyState>& state) {
  return state && state->family() == TrolleyState::Family::Surfing;
}

}  // namespace

// ---- Energy ---------------------------------------------------------------------------------

void PlayerController::DrainEnergy(float elapsedTime) {
  if (cheatNoEnergyDrain) return;
  if (auto generator = Generator::Instance(); generator && generator->onTutorial()) return;

  auto user = User::Instance();
  const bool grail = user && user->HasHolyGrail();
  const float rate = grail ? Constants::EnergyDrainRate / 2 : Constants::EnergyDrainRate;
  _currentEnergy = std::max(_currentEnergy - rate * elapsedTime, 0.0f);
  if (auto hud = GameHUD::Instance()) hud->SetBatteryLevel(CurrentEnergyPercentage());

  if (_currentEnergy == 0) {
    if (!user || user->GetUtilityCount<Battery>() <= 0) {
      SlowToStop();
    } else {
      _currentEnergy = Constants::PlayerStartEnergy;
      if (auto audio = AudioManager::Instance()) audio->PlayCue(AudioCueName::charge, false);
      UsePowerup(Inventory::Battery, false);
    }
  }
  if (m_SweatAnim) m_SweatAnim->SetActive(_currentEnergy <= kSweatEnergy);
}

void PlayerController::RegenEnergy(float elapsedTime) {
  // No upper bound: a trolley that waits at a stop beyond full keeps charging.
  _currentEnergy += Constants::EnergyRechargeRate * elapsedTime;
  auto hud = GameHUD::Instance();
  if (hud) hud->SetBatteryLevel(CurrentEnergyPercentage());
  if (m_SweatAnim) m_SweatAnim->SetActive(_currentEnergy <= kSweatEnergy);
  if (hud && _currentEnergy >= Constants::PlayerStartEnergy) hud->UpdatePitstopButton();
}

void PlayerController::GiveEnergy(float amount) {
  _currentEnergy = std::min(Constants::PlayerStartEnergy, _currentEnergy + amount);
}

void PlayerController::EnergyToMax() {
  _currentEnergy = Constants::PlayerStartEnergy;
}

// ---- Stops ----------------------------------------------------------------------------------

void PlayerController::SlowToStop() {
  if (auto user = User::Instance()) user->IncreaseRunOutOfEnergyCount();
  if (Surfing(_currentState))
    p_EnterState(MakeState<SurfingSlowDown>());
  else
    p_EnterState(MakeState<TrolleySlowDown>());
}

void PlayerController::HandleStop() {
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
  _inPitstop = false;
  SpeedUpAndMove();
}

void PlayerController::ShowFullyRestedAnim() {
  if (Surfing(_currentState)) return;
  engine::Log::Info("showing full rest");
  p_EnterState(MakeState<TrolleyFullRested>());
}

// ---- Timed effects --------------------------------------------------------------------------

void PlayerController::UpdateTimers(float) {}

void PlayerController::GiveInvulnerability(float time) {
  _invulnerabilityTime = time;
  _isInvincible = true;
}
