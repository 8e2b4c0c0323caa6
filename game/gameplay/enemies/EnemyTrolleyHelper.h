#pragma once
// The class-wide registry of the enemy trolleys on the track, and the test the
// player's lane input makes against them to find a ram target. This holds
// only what the ram needs: spawning, waking, retiring into the pools and the
// enemies' own contacts come with the enemies' work, which also splits the
// spawned enemies from the woken ones.

#include <vector>

#include "engine/core/Ref.h"
#include "game/gameplay/traveller/SceneTraveler.h"
#include "game/gameplay/traveller/Sphere.h"

class PelkObjectRuntime;

class EnemyTrolleyHelper {
 public:
  // Registers the enemy unless it is registered already.
  static void AddActive(engine::Ref<PelkObjectRuntime> lObject);
  static void RemoveActive(const engine::Ref<PelkObjectRuntime>& lObject);
  // The first live registered enemy, in registration order and other than
  // lExclude, whose sphere (radius PlayerCollisionRadius at its object's world
  // position) overlaps lCollider; none when no enemy does.
  static engine::Ref<PelkObjectRuntime> CollidingWithEnemy(
      const Sphere& lCollider, const engine::Ref<PelkObjectRuntime>& lExclude = {});
  // True when no active enemy stands in the way of a new one at the spot. Every
  // spot counts as free until the enemies' own work answers it.
  static bool IsNewEnemySpawnObstructed(const SceneTraveler&) { return true; }

 private:
  // Cleared with every engine.
  static std::vector<engine::Ref<PelkObjectRuntime>>& Enemies();
};
