/*
 * Registers the core's wire classes, so a reply's $classname can create them.
 */
#include "game/online/dusknet/DuskNetClientCore.h"

#include "game/online/wire/DuskNetObjectCreator.h"

DUSKNET_REGISTER(SessionAuthenticationError)
DUSKNET_REGISTER(DuskNetSession)
DUSKNET_REGISTER(VoidResponse)
