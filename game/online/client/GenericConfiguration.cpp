/*
 * Registers the generic configuration answer with the wire layer's object creator.
 */
#include "game/online/client/GenericConfiguration.h"

#include "game/online/wire/DuskNetObjectCreator.h"

using DuskNetClient::GenericConfiguration::Core::GetGenericConfigurationResponse;

DUSKNET_REGISTER(GetGenericConfigurationResponse)
