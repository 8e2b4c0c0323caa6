#include "game/gameplay/player/PlayerController.h"

void PlayerController::Die(DeathType, bool) {}
