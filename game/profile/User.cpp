#include "game/profile/User.h"

#include "engine/content/ClassRegistry.h"

ENGINE_REGISTER(User);
