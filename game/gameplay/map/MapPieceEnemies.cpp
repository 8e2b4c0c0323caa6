// The enemy trolleys' side of a piece: spawning one at a track position, and
// an enemy's contact with the piece's track objects.

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/gameplay/enemies/EnemyTrolleyHelper.h"
#include "game/gameplay/generator/Generator.h"
#include "game/gameplay/map/MapPiece.h"
#include "game/gameplay/objects/PelkObjectPool.h"
#include "game/gameplay/objects/PelkObjectRuntime.h"
#include "game/gameplay/traveller/Sphere.h"
#include "game/profile/User.h"

using engine::Quaternion;

namespace {

using DuskNetClient::PelkCartRally::StoreItems::IronRammerUpgrade;

constexpr float kEnemyContactRadius = 1.1f;

// A missing definition and a definition without a pool both give null, so callers test once.
PelkObjectPool* PoolOf(const engine::Ref<PelkObjectDef>& def) {
  return def ? def->pool() : nullptr;
}

// Without a user or the upgrade the health passes through unchanged.
int RammerHealth(int health) {
  User* user = User::Instance().Get();
  std::shared_ptr<IronRammerUpgrade> upgrade =
      user ? user->GetCurrentUpgrade<IronRammerUpgrade>() : nullptr;
  return upgrade ? EnemyTrolleyHelper::RammerHealth(health, upgrade->Level) : health;
}

}  // namespace

void MapPiece::SpawnEnemyTrolley(const SceneTraveler& traveller, bool lAutoActivate,
                                 bool lHadGold) {
  if (!traveller.IsValid()) {
    engine::Log::Warning("An enemy trolley cannot be spawned off the track");
    return;
  }
  Generator* g = Generator::Instance().Get();
  if (!g) {
    engine::Log::Warning("An enemy trolley needs the track generator's definitions");
    return;
  }

  // The draw first, then the coins; nothing is drawn in the tutorial.
  const bool tutorial = g->onTutorial();
  // The challenge steers which pool is drawn. In the tutorial ChooseKind gets null and has to
  // settle the kind without a draw.
  PelkObjectPool* drawn = tutorial ? nullptr : g->TrolleyRandomizer().Get(g->challenge());
  const EnemyTrolleyHelper::Kind kind =
      EnemyTrolleyHelper::ChooseKind(*g, drawn, tutorial, g->CurrentWorld() == WorldsEnum::summer);
  // The upper bound is exclusive, so maxCoins of 3 gives 1 to 3 coins. With maxCoins of 0 no
  // random number is used.
  int coins = kind.maxCoins > 0 ? engine::Random::Range(1, kind.maxCoins + 1) : 0;
  PelkObjectPool* pool = kind.pool;
  const int health = kind.health;
  if (!pool) {
    engine::Log::Warning("Failed to select random pool, ended up with a null pool.");
    return;
  }
  // Cleared only after the draw, so a trolley without gold uses the same random numbers as one
  // with it.
  if (!lHadGold) coins = 0;

  PelkObjectRuntime* enemy = pool->Pop();
  if (!enemy) return;
  engine::Transform& t = enemy->GetTransform();
  // The trolley hangs under the generator's container and not under this piece's model, because it
  // travels on along the track and is not one of the piece's own objects.
  t.SetParent(g->ActiveCrocoContainer.Get());
  t.SetPosition(traveller.position());
  t.SetRotation(Quaternion::LookRotation(-traveller.tangent()));
  enemy->SetMovingWithPelk(traveller, RammerHealth(health), coins);
  // Registered before the check below, so that an automatic activation can already take this
  // trolley into account.
  EnemyTrolleyHelper::AddActive(engine::Ref<PelkObjectRuntime>(enemy));
  if (lAutoActivate) EnemyTrolleyHelper::CheckForActivations();
}

// Tests each of the piece's objects against a sphere around the enemy's current track position. An
// enemy without a valid position touches nothing. Slots are emptied or refilled in place and never
// erased, so the indices stay valid throughout the loop, including the one handed to HitByEnemy.
void MapPiece::CollideObjectsAgainstEnemy(PelkObjectRuntime& lEnemy) {
  if (!lEnemy.m_ChangingTraveller.IsValid()) return;
  const Sphere sphere(lEnemy.m_ChangingTraveller.position(), kEnemyContactRadius);
  for (size_t i = 0; i < m_trackObjects.size(); ++i) {
    PelkObjectRuntime* obj = m_trackObjects[i].Get();
    if (!obj || !obj->DoesCollideWithEnemy(sphere)) continue;
    obj->HitByEnemy(lEnemy, *this, int(i));
    PelkObjectDef* def = obj->pelkObjectDef();
    const TrackObject* rules = def ? def->m_ObjectRules.Get() : nullptr;
    // Other objects have taken the hit but stay in their slot and can be hit again on a later
    // pass.
    if (!rules || !(rules->m_EnemyEvent == EnemyEvent::destroy ||
                    rules->m_EnemyEvent == EnemyEvent::pickup || rules->m_IsPowerUp))
      continue;
    // Read before Pool() moves it under the pool's group.
    const engine::Vector3 position = obj->GetTransform().Position();
    const Quaternion rotation = obj->GetTransform().Rotation();
    obj->Pool();
    m_trackObjects[i].Reset();
    if (!def->m_replaceIcicle) continue;
    Generator* g = Generator::Instance().Get();
    PelkObjectPool* icicles = g ? PoolOf(g->m_Icicle) : nullptr;
    PelkObjectRuntime* icicle = icicles ? icicles->Pop() : nullptr;
    if (!icicle || !m_TrackModelTransform) {
      engine::Log::Warning("No icicle to replace \"" + def->Name() + "\" taken by an enemy");
      // An icicle may have been popped although the piece has no model to hang it on; it goes back
      // so that the pool does not lose it.
      if (icicle) icicle->Pool();
      continue;
    }
    engine::Transform& it = icicle->GetTransform();
    it.SetParent(m_TrackModelTransform.Get());
    it.SetPositionAndRotation(position, rotation);
    // The icicle takes the slot just emptied and the loop moves on, so this pass does not test it
    // against the same enemy.
    m_trackObjects[i] = icicle;
  }
}
