/*
 * Enters the popup class in the engine's class registry; nothing else.
 */
#include "game/online/crosspromo/CrossPromoPopup.h"

#include "engine/content/ClassRegistry.h"

ENGINE_REGISTER(CrossPromoPopup);
