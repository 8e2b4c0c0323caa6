#pragma once
// The player's profile: the one scene singleton over the typed profile store.

#include "game/profile/UserBase.h"

class User : public UserBase<User> {};
