#include "game/gameplay/camera/FamilyCam.h"

#include "engine/content/ClassRegistry.h"

ENGINE_REGISTER(FamilyCam);
