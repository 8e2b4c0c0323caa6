#include "game/foundation/base/TimedDestroy.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/content/InstancePool.h"
#include "engine/core/Engine.h"
#include "engine/core/Handlers.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

ENGINE_REGISTER(TimedDestroy);
ENGINE_HANDLER(TimedDestroy, Expire);

void TimedDestroy::Fields(engine::FieldVisitor& v) {
  v.Field("m_Lifetime", m_Lifetime);
}

void TimedDestroy::Start() {
  Invoke("Expire", m_Lifetime > 0 ? m_Lifetime : 0);
}

void TimedDestroy::Expire() {
  if (const engine::Template* source = p_Source.Get())
    GetEngine().Service<engine::InstancePool>().Give(*source, Owner());
  else
    GetEngine().Destroy(Owner());
}

namespace {

// Adds a timer to a copy whose template has none, and to the template, so that the copy (and
// every later one) still matches it.
TimedDestroy& AddTimer(engine::Template& effect, engine::SceneObject& made) {
  TimedDestroy& timer = made.AddComponent<TimedDestroy>();
  if (!effect.objects.empty()) {
    const std::unique_ptr<engine::Template> captured = engine::Template::Capture(made);
    effect.objects.front().components.push_back(captured->objects.front().components.back());
  }
  return timer;
}

// A copy lives from its spawn to the end of its lifetime, counted from the frame after (when it
// starts): one spawn a frame keeps the lifetime's frames and one more alive.
size_t SparesFor(float lifetime) {
  const float frames = std::ceil(std::max(lifetime, 0.0f) * TimedDestroy::kSparesPerSecond);
  return std::min(size_t(frames) + 1, TimedDestroy::kMostSpares);
}

}  // namespace

engine::SceneObject* TimedDestroy::Spawn(const engine::Ref<engine::Template>& effect,
                                         const engine::Vector3& position,
                                         const engine::Quaternion& rotation,
                                         engine::Transform* parent, float scale) {
  if (!effect) return nullptr;
  auto& pool = engine::Engine::Current().Service<engine::InstancePool>();
  engine::SceneObject* made = pool.Take(*effect);
  if (!made) return nullptr;
  TimedDestroy* timer = made->GetComponent<TimedDestroy>();
  if (!timer) timer = &AddTimer(*effect, *made);
  timer->p_Source = effect;
  // The effect's first spawn: the copies a burst of it needs are made now.
  const size_t spares = SparesFor(timer->m_Lifetime);
  if (pool.Made(*effect) < spares) pool.Warm(*effect, spares - 1);
  engine::Transform& t = made->GetTransform();
  // A parent with no room left gets room for a burst of the effect, so that the copies the pool
  // keeps for it fit under it at once.
  if (parent && size_t(parent->ChildCount()) == parent->ChildRoom())
    parent->ReserveChildren(size_t(parent->ChildCount()) + spares);
  if (parent) t.SetParent(parent);
  t.SetPositionAndRotation(position, rotation);
  t.SetLocalScale(engine::Vector3::One() * scale);
  return made;
}

bool TimedDestroy::EndNow(engine::SceneObject& effect) {
  TimedDestroy* timer = effect.GetComponent<TimedDestroy>();
  if (!timer || !timer->p_Source) return false;
  timer->Expire();
  return true;
}
