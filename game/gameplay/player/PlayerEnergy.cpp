#include "game/gameplay/player/PlayerController.h"

void PlayerController::DrainEnergy(float) {}
void PlayerController::RegenEnergy(float) {}
void PlayerController::GiveEnergy(float) {}
void PlayerController::EnergyToMax() {}
void PlayerController::SlowToStop() {}
void PlayerController::HandleStop() {}
void PlayerController::SpeedUpAndMove() {}
void PlayerController::LeavePitStop() {}
void PlayerController::ShowFullyRestedAnim() {}
void PlayerController::UpdateTimers(float) {}
void PlayerController::GiveInvulnerability(float) {}
