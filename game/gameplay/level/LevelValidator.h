#pragma once
// Checks the level data for everything that would crash a run or make a draw
// undefined: rail and curve indexes, curve lengths, rail chains, forks and
// their candidates, empty draws, counts, weights, positions and the object
// definitions decks rely on.

#include <string>
#include <vector>

#include "game/gameplay/level/Worlds.h"

class ObjectDefGroup;
class SceneGroup;

class LevelValidator {
 public:
  // One message per fault, "<asset>: <field>: <problem>"; empty for a sound level.
  static std::vector<std::string> Validate(const SceneGroup& group,
                                           const WorldsConfig& worlds = {});
  // The same for the group of track object definitions.
  static std::vector<std::string> ValidateObjectDefs(const ObjectDefGroup& group);
};
