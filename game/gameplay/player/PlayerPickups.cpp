#include "game/gameplay/player/PlayerController.h"

void PlayerController::ObjectCollide(PickupsEnum) {}
void PlayerController::UsePowerup(Inventory, bool) {}
void PlayerController::AddGold(int) {}
void PlayerController::AddGoldRaw(int) {}
int PlayerController::TakeGold(int) {
  return 0;
}
