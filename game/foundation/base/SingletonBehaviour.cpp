#include "game/foundation/base/SingletonBehaviour.h"
