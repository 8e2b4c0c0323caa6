#pragma once
// The panel shown when a run is over: coins, metres and the way on. The run
// keeps a reference to it; its contents come with the panel's own work.

#include "engine/core/Behaviour.h"

class GameOverPanel : public engine::Behaviour {};
