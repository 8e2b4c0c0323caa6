#include "game/gameplay/environment/EnvironmentController.h"

#include "engine/content/ClassRegistry.h"

ENGINE_REGISTER(EnvironmentController);
