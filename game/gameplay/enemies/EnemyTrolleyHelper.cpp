#include "game/gameplay/enemies/EnemyTrolleyHelper.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "game/gameplay/Constants.h"
#include "game/gameplay/objects/PelkObjectRuntime.h"

std::vector<engine::Ref<PelkObjectRuntime>>& EnemyTrolleyHelper::Enemies() {
  static std::vector<engine::Ref<PelkObjectRuntime>> enemies;
  static const bool lResetRegistered = [] {
    engine::Engine::AddResetHook([] { enemies.clear(); });
    return true;
  }();
  (void)lResetRegistered;
  return enemies;
}

void EnemyTrolleyHelper::AddActive(engine::Ref<PelkObjectRuntime> lObject) {
  if (!lObject) return;
  auto& enemies = Enemies();
  // Destroyed enemies that were never removed go here, so the list stays short.
  std::erase_if(enemies, [](const engine::Ref<PelkObjectRuntime>& e) { return !e; });
  if (std::find(enemies.begin(), enemies.end(), lObject) == enemies.end())
    enemies.push_back(std::move(lObject));
}

void EnemyTrolleyHelper::RemoveActive(const engine::Ref<PelkObjectRuntime>& lObject) {
  std::erase_if(Enemies(),
                [&](const engine::Ref<PelkObjectRuntime>& e) { return !e || e == lObject; });
}

engine::Ref<PelkObjectRuntime> EnemyTrolleyHelper::CollidingWithEnemy(
    const Sphere& lCollider, const engine::Ref<PelkObjectRuntime>& lExclude) {
  for (const engine::Ref<PelkObjectRuntime>& enemy : Enemies()) {
    if (!enemy || (lExclude && enemy == lExclude)) continue;
    const Sphere body(enemy->GetTransform().Position(), Constants::PlayerCollisionRadius);
    if (body.Contains(lCollider)) return enemy;
  }
  return {};
}
