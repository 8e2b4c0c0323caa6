/*
 * Registers the server error class with the object creator.
 */
#include "game/online/wire/DuskNetRequest.h"

#include "game/online/wire/DuskNetObjectCreator.h"

DUSKNET_REGISTER(DuskNetError)
