#include "game/ui/GameOverPanel.h"

#include "engine/content/ClassRegistry.h"

ENGINE_REGISTER(GameOverPanel);
