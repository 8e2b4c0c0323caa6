/*
 * Keeps the enemy trolleys in two lists, one for all that wait or chase and one for those already
 * woken, and decides when each wakes. AddActive enters an enemy in the spawned list;
 * CheckForActivations wakes it near a jump point and adds it to the active list, which the spacing
 * and collision tests read. RetireActive takes it out of both and returns it to its pool, so an
 * enemy should leave play through it. The last two functions choose an enemy's pool, health and
 * coins.
 */
#include "game/gameplay/enemies/EnemyTrolleyHelper.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "game/gameplay/Constants.h"
#include "game/gameplay/generator/Generator.h"
#include "game/gameplay/objects/PelkObjectPool.h"
#include "game/gameplay/objects/PelkObjectRuntime.h"
#include "game/gameplay/player/PlayerController.h"
#include "game/gameplay/player/TrolleyState.h"

namespace {
// Room kept in each list, so that a run's few enemies never grow them.
constexpr size_t kRoom = 32;

// A live enemy in active is also in spawned: it is added only while spawned, and RetireActive
// removes it from both.
struct Lists {
  EnemyTrolleyHelper::List spawned;
  EnemyTrolleyHelper::List active;
};

Lists& Registry() {
  static Lists lists;
  // The static initialiser runs once, so the room is reserved and the reset hook added a single
  // time, on first use.
  static const bool lResetRegistered = [] {
    lists.spawned.reserve(kRoom);
    lists.active.reserve(kRoom);
    engine::Engine::AddResetHook([] { EnemyTrolleyHelper::Reset(); });
    return true;
  }();
  (void)lResetRegistered;
  return lists;
}

bool Listed(const EnemyTrolleyHelper::List& list, const PelkObjectRuntime& lObject) {
  return std::any_of(list.begin(), list.end(),
                     [&](const engine::Ref<PelkObjectRuntime>& e) { return e.Get() == &lObject; });
}

void Remove(EnemyTrolleyHelper::List& list, const PelkObjectRuntime& lObject) {
  // Dead references are swept out as well, so one call can remove more than one entry.
  std::erase_if(list,
                [&](const engine::Ref<PelkObjectRuntime>& e) { return !e || e.Get() == &lObject; });
}

}  // namespace

EnemyTrolleyHelper::List& EnemyTrolleyHelper::m_SpawnedEnemies() {
  return Registry().spawned;
}

EnemyTrolleyHelper::List& EnemyTrolleyHelper::m_ActiveEnemies() {
  return Registry().active;
}

// Only the lists are emptied; no enemy is sent to its pool.
void EnemyTrolleyHelper::Reset() {
  Registry().spawned.clear();
  Registry().active.clear();
}

bool EnemyTrolleyHelper::IsActive(const PelkObjectRuntime& lObject) {
  return Listed(m_ActiveEnemies(), lObject);
}

bool EnemyTrolleyHelper::IsSpawned(const PelkObjectRuntime& lObject) {
  return Listed(m_SpawnedEnemies(), lObject);
}

// The enemy enters the spawned list here and joins the active one when _CheckActivation wakes it.
// A null or an enemy already listed changes nothing.
void EnemyTrolleyHelper::AddActive(engine::Ref<PelkObjectRuntime> lObject) {
  if (!lObject) return;
  List& spawned = m_SpawnedEnemies();
  // Destroyed enemies (their engine object gone) are dropped here.
  std::erase_if(spawned, [](const engine::Ref<PelkObjectRuntime>& e) { return !e; });
  if (!Listed(spawned, *lObject)) spawned.push_back(std::move(lObject));
}

void EnemyTrolleyHelper::RetireActive(PelkObjectRuntime& lObject) {
  // Read before the removals, since it decides whether to pool. A second call finds the enemy
  // unlisted and stops, so it is not pooled twice.
  const bool wasSpawned = IsSpawned(lObject);
  Remove(m_SpawnedEnemies(), lObject);
  Remove(m_ActiveEnemies(), lObject);
  if (!wasSpawned) return;
  // Done before pooling, so the next use starts with the built children alone.
  lObject.p_DropExtraChildren();
  lObject.Pool();
}

void EnemyTrolleyHelper::OnMapPieceRemoved(MapPiece& lMap) {
  // Backwards: a retirement removes its own entry from the list walked.
  List& spawned = m_SpawnedEnemies();
  for (size_t i = spawned.size(); i-- > 0;) {
    // A retirement also sweeps dead references, so the list may shrink by several. If 4 entries
    // become 1 at index 3, indices 2 and 1 are skipped and 0 is still visited.
    if (i >= spawned.size()) continue;
    PelkObjectRuntime* enemy = spawned[i].Get();
    if (enemy && enemy->IsEnemyOnMapPiece(lMap)) RetireActive(*enemy);
  }
}

void EnemyTrolleyHelper::CheckForActivations() {
  const PlayerController* player = PlayerController::Instance().Get();
  if (!player) return;
  // An enemy woken at this speed would be retired by its first chase step.
  if (const TrolleyState* state = player->currentState().get(); state && state->speedMod > 1)
    return;
  if (player->m_jumpLeftPoint.IsValid()) _CheckActivation(player->m_jumpLeftPoint);
  // An enemy just woken on the left is already active here and can block the right side.
  if (player->m_jumpRightPoint.IsValid()) _CheckActivation(player->m_jumpRightPoint);
}

void EnemyTrolleyHelper::_CheckActivation(const SceneTraveler& lScanTarget) {
  if (!lScanTarget.IsValid() || !IsNewEnemySpawnObstructed(lScanTarget)) return;
  const float r = Constants::PlayerCollisionRadius;
  // The target's spheres are placed once an enemy could wake: most frames none can.
  bool placed = false;
  Sphere a, b;
  List& spawned = m_SpawnedEnemies();
  for (size_t i = 0; i < spawned.size(); ++i) {
    // A copy, because waking can retire the enemy and erase its list entry while it is still
    // needed below.
    engine::Ref<PelkObjectRuntime> enemy = spawned[i];
    // An enemy already woken is not woken again.
    if (!enemy || !enemy->m_ChangingTraveller.IsValid() || IsActive(*enemy)) continue;
    if (!placed) {
      const engine::Vector3 at = lScanTarget.position();
      a = Sphere(at, r);
      // One second of travel behind the target.
      b = Sphere(at - lScanTarget.tangentNormalized() * TrolleyState::Speed(), r);
      placed = true;
    }
    const Sphere body(enemy->m_ChangingTraveller.position(), r);
    if (!body.Contains(a) && !body.Contains(b)) continue;
    enemy->ActivateEnemy();
    // Its first chase step runs inside the wake and may already have retired it.
    if (enemy && IsSpawned(*enemy)) m_ActiveEnemies().push_back(enemy);
    // At most one enemy wakes per call, and the loop does not continue over a list the wake may
    // have changed.
    return;
  }
}

// True means that no active enemy is near and the place is free; _CheckActivation goes on only
// then.
bool EnemyTrolleyHelper::IsNewEnemySpawnObstructed(const SceneTraveler& lAtPosition) {
  for (const engine::Ref<PelkObjectRuntime>& enemy : m_ActiveEnemies())
    if (enemy && enemy->IsObstructingSpawn(lAtPosition)) return false;
  return true;
}

engine::Ref<PelkObjectRuntime> EnemyTrolleyHelper::CollidingWithOtherEnemy(
    PelkObjectRuntime& lEnemy) {
  if (!lEnemy.m_ChangingTraveller.IsValid()) return {};
  return CollidingWithEnemy(
      Sphere(lEnemy.m_ChangingTraveller.position(), Constants::CrocoCollisionRadius),
      engine::Ref<PelkObjectRuntime>(&lEnemy));
}

// Returns the first match in list order, or an empty reference. An empty lExclude leaves nobody
// out.
engine::Ref<PelkObjectRuntime> EnemyTrolleyHelper::CollidingWithEnemy(
    const Sphere& lCollider, const engine::Ref<PelkObjectRuntime>& lExclude) {
  for (const engine::Ref<PelkObjectRuntime>& enemy : m_ActiveEnemies()) {
    if (!enemy || (lExclude && enemy == lExclude) || !enemy->m_ChangingTraveller.IsValid())
      continue;
    const Sphere body(enemy->m_ChangingTraveller.position(), Constants::PlayerCollisionRadius);
    if (body.Contains(lCollider)) return enemy;
  }
  return {};
}

// Returns the pool, health and most coins. Scylla drawn in summer gives its surf pool, 3 and 15;
// outside summer it gives the drawn pool, 4 and 15. The tutorial ignores the draw.
EnemyTrolleyHelper::Kind EnemyTrolleyHelper::ChooseKind(const Generator& g, PelkObjectPool* drawn,
                                                        bool tutorial, bool summer) {
  const auto poolOf = [](const engine::Ref<PelkObjectDef>& def) {
    return def ? def->pool() : nullptr;
  };
  if (tutorial) return {poolOf(g.m_Elcroco), 2, 0};
  const struct {
    const engine::Ref<PelkObjectDef>& def;
    const engine::Ref<PelkObjectDef>& surf;
    int32_t health, surfHealth, maxCoins;
  } kinds[] = {{g.m_Elcroco, g.m_ElcrocoSurf, 2, 2, 5},
               {g.m_Doncroco, g.m_DoncrocoSurf, 3, 3, 10},
               {g.m_Scylla, g.m_ScyllaSurf, 4, 3, 15}};
  for (const auto& kind : kinds) {
    // Without the null test, a null draw would match a kind that has no pool.
    if (!drawn || drawn != poolOf(kind.def)) continue;
    // A surfing variant without a pool leaves the drawn kind in summer.
    PelkObjectPool* surf = poolOf(kind.surf);
    return {summer && surf ? surf : drawn, summer ? kind.surfHealth : kind.health, kind.maxCoins};
  }
  // A pool of no known kind.
  return {drawn, 2, 0};
}

// Each level takes off one health, down to 1, and a negative level counts as 0: health 4 at level
// 2 gives 2, at level 9 gives 1. The sum is done in 64 bits because the level may exceed 32.
int32_t EnemyTrolleyHelper::RammerHealth(int32_t health, int64_t level) {
  return int32_t(std::max<int64_t>(int64_t(health) - std::max<int64_t>(level, 0), 1));
}
