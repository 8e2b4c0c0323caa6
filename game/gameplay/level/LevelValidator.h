#pragma once
// Checks the level data for everything that would crash a run or make a draw
// undefined: rail and curve indexes, curve lengths, rail chains, forks and
// their candidates, empty draws, counts and their upper bounds, weights,
// positions and the object definitions decks rely on. The generator never
// builds from a level that fails.

#include <cstdint>
#include <string>
#include <vector>

#include "game/gameplay/level/Worlds.h"

class ObjectDefGroup;
class SceneGroup;

class LevelValidator {
 public:
  // The largest counts and indexes a level may hold: far beyond the shipped levels, and small
  // enough that a run fits in memory and a scene is built within a frame.
  static constexpr int kMaxPieces = 4096;           // m_maxPieces
  static constexpr int kMaxSections = 100;          // m_maxSections, each scene's m_num_sections
  static constexpr int kMaxCount = 1000;            // piece groups' counts, decks' picks
  static constexpr int kMaxStartIndex = 1000;       // m_startIndex
  static constexpr int64_t kMaxScenePieces = 4096;  // pieces one build of a scene can lay

  // One message per fault, "<asset>: <field>: <problem>"; empty for a sound level.
  static std::vector<std::string> Validate(const SceneGroup& group,
                                           const WorldsConfig& worlds = {});
  // The same for the group of track object definitions.
  static std::vector<std::string> ValidateObjectDefs(const ObjectDefGroup& group);
};
