/*
 * Each command looks up the player controller at the moment it runs and calls one control method
 * on it. It keeps no reference, so commands made once stay usable when the player goes away or is
 * replaced.
 */
#include "game/gameplay/input/InputCommand.h"

#include "game/gameplay/player/PlayerController.h"

namespace commands {

void MoveLeft::Execute() {
  if (engine::Ref<PlayerController> player = PlayerController::Instance()) player->ControlLeft();
}

void MoveRight::Execute() {
  if (engine::Ref<PlayerController> player = PlayerController::Instance()) player->ControlRight();
}

void Jump::Execute() {
  if (engine::Ref<PlayerController> player = PlayerController::Instance()) player->ControlUp();
}

void Duck::Execute() {
  if (engine::Ref<PlayerController> player = PlayerController::Instance()) player->ControlDown();
}

void Tilt::Execute(float val) {
  if (engine::Ref<PlayerController> player = PlayerController::Instance()) player->Tilt(val);
}

}  // namespace commands
