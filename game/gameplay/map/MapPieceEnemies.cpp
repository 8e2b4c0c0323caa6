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

constexpr int kTutorialHealth = 2;
constexpr int kUnknownKindHealth = 2;
constexpr float kEnemyContactRadius = 1.1f;

struct Kind {
  const engine::Ref<PelkObjectDef>& def;
  const engine::Ref<PelkObjectDef>& surf;
  int health;
  int surfHealth;
  int maxCoins;
};

PelkObjectPool* PoolOf(const engine::Ref<PelkObjectDef>& def) {
  return def ? def->pool() : nullptr;
}

// Health less the iron rammer's level, never below 1; a negative level counts as none.
int RammerHealth(int health) {
  User* user = User::Instance().Get();
  if (!user) return health;
  std::shared_ptr<IronRammerUpgrade> upgrade = user->GetCurrentUpgrade<IronRammerUpgrade>();
  if (!upgrade) return health;
  const int64_t level = std::max<int64_t>(upgrade->Level, 0);
  return int(std::max<int64_t>(int64_t(health) - level, 1));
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

  PelkObjectPool* pool = nullptr;
  int health = kTutorialHealth;
  int coins = 0;
  if (g->onTutorial()) {
    pool = PoolOf(g->m_Elcroco);
  } else {
    PelkObjectPool* drawn = g->TrolleyRandomizer().Get(g->challenge());
    const Kind kinds[] = {{g->m_Elcroco, g->m_ElcrocoSurf, 2, 2, 5},
                          {g->m_Doncroco, g->m_DoncrocoSurf, 3, 3, 10},
                          {g->m_Scylla, g->m_ScyllaSurf, 4, 3, 15}};
    const bool summer = g->CurrentWorld() == WorldsEnum::summer;
    pool = drawn;
    health = kUnknownKindHealth;
    for (const Kind& kind : kinds) {
      if (!drawn || drawn != PoolOf(kind.def)) continue;
      health = summer ? kind.surfHealth : kind.health;
      coins = engine::Random::Range(1, kind.maxCoins + 1);
      if (summer && PoolOf(kind.surf)) pool = PoolOf(kind.surf);
      break;
    }
  }
  if (!pool) {
    engine::Log::Warning("Failed to select random pool, ended up with a null pool.");
    return;
  }
  if (!lHadGold) coins = 0;

  PelkObjectRuntime* enemy = pool->Pop();
  if (!enemy) return;
  engine::Transform& t = enemy->GetTransform();
  t.SetParent(g->ActiveCrocoContainer.Get());
  t.SetPosition(traveller.position());
  t.SetRotation(Quaternion::LookRotation(-traveller.tangent()));
  enemy->SetMovingWithPelk(traveller, RammerHealth(health), coins);
  EnemyTrolleyHelper::AddActive(engine::Ref<PelkObjectRuntime>(enemy));
  if (lAutoActivate) EnemyTrolleyHelper::CheckForActivations();
}

void MapPiece::CollideObjectsAgainstEnemy(PelkObjectRuntime& lEnemy) {
  if (!lEnemy.m_ChangingTraveller.IsValid()) return;
  const Sphere sphere(lEnemy.m_ChangingTraveller.position(), kEnemyContactRadius);
  for (size_t i = 0; i < m_trackObjects.size(); ++i) {
    PelkObjectRuntime* obj = m_trackObjects[i].Get();
    if (!obj || !obj->DoesCollideWithEnemy(sphere)) continue;
    obj->HitByEnemy(lEnemy, *this, int(i));
    PelkObjectDef* def = obj->pelkObjectDef();
    const TrackObject* rules = def ? def->m_ObjectRules.Get() : nullptr;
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
      if (icicle) icicle->Pool();
      continue;
    }
    engine::Transform& it = icicle->GetTransform();
    it.SetParent(m_TrackModelTransform.Get());
    it.SetPositionAndRotation(position, rotation);
    m_trackObjects[i] = icicle;
  }
}
