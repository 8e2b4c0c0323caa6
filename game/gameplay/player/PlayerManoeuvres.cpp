#include "engine/core/Routine.h"
#include "game/gameplay/player/PlayerController.h"

void PlayerController::InputLeft() {}
void PlayerController::InputRight() {}
void PlayerController::InputUp() {}
void PlayerController::InputDown() {}
void PlayerController::Jump(JumpSide) {}
void PlayerController::JumpUp() {}
void PlayerController::Slam() {}
void PlayerController::Ram() {}
void PlayerController::EndJumpNow() {}
void PlayerController::Tilt(float) {}
float PlayerController::_Sign(float) {
  return 0;
}
engine::Routine PlayerController::_RamJumpUpdate() {
  co_return;
}
void PlayerController::CancelRam() {}
