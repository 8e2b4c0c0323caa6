#pragma once
// Blends the run's look (fog, light, sky) between the environment settings of
// the pieces the player drives through. The trolley states hand it to the
// generator; the blending comes with the environment's work.

#include "engine/core/Behaviour.h"

class EnvironmentController : public engine::Behaviour {};
