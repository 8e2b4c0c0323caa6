#include "game/gameplay/death/DeathSceneController.h"

#include "engine/content/ClassRegistry.h"

ENGINE_REGISTER(DeathSceneController);
