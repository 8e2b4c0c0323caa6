#pragma once
// The wire-class table moved to game/online/wire, since every back-end area uses it.
#include "game/online/wire/StoreRecord.h"
