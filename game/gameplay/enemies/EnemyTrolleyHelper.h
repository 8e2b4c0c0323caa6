#pragma once
// The class-wide registry of the enemy trolleys: every spawned enemy not yet
// retired, and the woken (active) ones among them. An enemy's position in
// every test here is its traveller's; one whose traveller has no piece takes
// part in none. Being listed means "still out on the track": pooled enemies
// are never destroyed, so a holder across frames asks the lists, not the ref.
// Both lists are cleared with every engine.

#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "game/gameplay/traveller/SceneTraveler.h"
#include "game/gameplay/traveller/Sphere.h"

class Generator;
class MapPiece;
class PelkObjectPool;
class PelkObjectRuntime;

class EnemyTrolleyHelper {
 public:
  using List = std::vector<engine::Ref<PelkObjectRuntime>>;

  // Empties both lists.
  static void Reset();
  // Registers a spawned enemy unless it is registered already.
  static void AddActive(engine::Ref<PelkObjectRuntime> lObject);
  // Out of both lists and back to its pool; an enemy no longer spawned is
  // left alone, so every way out returns it once.
  static void RetireActive(PelkObjectRuntime& lObject);
  // Retires every spawned enemy on the piece.
  static void OnMapPieceRemoved(MapPiece& lMap);
  // Tries to wake an enemy at each of the player's neighbour points, left first.
  static void CheckForActivations();
  static void _CheckActivation(const SceneTraveler& lScanTarget);
  // True when no active enemy obstructs the spot: it is free for a new enemy.
  static bool IsNewEnemySpawnObstructed(const SceneTraveler& lAtPosition);
  static engine::Ref<PelkObjectRuntime> CollidingWithOtherEnemy(PelkObjectRuntime& lEnemy);
  // The first active enemy, in activation order and other than lExclude,
  // whose sphere (PlayerCollisionRadius at its traveller) overlaps lCollider.
  static engine::Ref<PelkObjectRuntime> CollidingWithEnemy(
      const Sphere& lCollider, const engine::Ref<PelkObjectRuntime>& lExclude = {});
  static bool IsActive(const PelkObjectRuntime& lObject);
  static bool IsSpawned(const PelkObjectRuntime& lObject);

  // A new enemy's kind: the pool it comes from, its health before the iron
  // rammer and the most coins it carries (0: none are drawn). The tutorial's
  // is always the first kind; in summer a kind comes as its surfing variant.
  struct Kind {
    PelkObjectPool* pool = nullptr;
    int32_t health = 0;
    int32_t maxCoins = 0;
  };
  static Kind ChooseKind(const Generator& g, PelkObjectPool* drawn, bool tutorial, bool summer);
  // Health less the iron rammer's level, never below 1; a negative level counts as 0.
  static int32_t RammerHealth(int32_t health, int64_t level);

  // The lists themselves, for inspection (and for tests that plant enemies).
  static List& m_SpawnedEnemies();
  static List& m_ActiveEnemies();
};
