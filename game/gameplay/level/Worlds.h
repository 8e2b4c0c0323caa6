#pragma once
// The worlds of the game and which of them the run may offer at a fork.

#include <vector>

#include "engine/content/Fields.h"
#include "game/GameEnums.h"

// Stored in the scene; a stored list replaces the nine playable worlds.
struct WorldsConfig {
  bool IsWorldEnabled(WorldsEnum world) const {
    for (WorldsEnum w : m_EnabledWorlds)
      if (w == world) return true;
    return false;
  }

  void Fields(engine::FieldVisitor& v) { v.Field("m_EnabledWorlds", m_EnabledWorlds); }

  std::vector<WorldsEnum> m_EnabledWorlds = {
      WorldsEnum::desert,  WorldsEnum::eldorado, WorldsEnum::great_bridge,
      WorldsEnum::ice_age, WorldsEnum::jungle,   WorldsEnum::mine,
      WorldsEnum::paris,   WorldsEnum::summer,   WorldsEnum::trainyard};
};
