#pragma once
// The worlds of the game and which of them the run may offer at a fork.

#include <vector>

#include "engine/content/Enum.h"
#include "engine/content/Fields.h"

enum class WorldsEnum : int32_t {
  all = 0,
  trainyard = 1,
  great_bridge = 2,
  desert = 3,
  mine = 4,
  summer = 5,
  paris = 6,
  eldorado = 7,
  jungle = 8,
  ice_age = 9,
  transition = 10,
};

ENGINE_ENUM_NAMES(WorldsEnum, {WorldsEnum::all, "all"}, {WorldsEnum::trainyard, "trainyard"},
                  {WorldsEnum::great_bridge, "great_bridge"}, {WorldsEnum::desert, "desert"},
                  {WorldsEnum::mine, "mine"}, {WorldsEnum::summer, "summer"},
                  {WorldsEnum::paris, "paris"}, {WorldsEnum::eldorado, "eldorado"},
                  {WorldsEnum::jungle, "jungle"}, {WorldsEnum::ice_age, "ice_age"},
                  {WorldsEnum::transition, "transition"});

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
