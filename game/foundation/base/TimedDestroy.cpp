#include "game/foundation/base/TimedDestroy.h"

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/content/InstancePool.h"
#include "engine/core/Engine.h"
#include "engine/core/Handlers.h"
#include "engine/core/SceneObject.h"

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

engine::SceneObject* TimedDestroy::Spawn(const engine::Ref<engine::Template>& effect,
                                         const engine::Vector3& position,
                                         const engine::Quaternion& rotation,
                                         engine::Transform* parent, float scale) {
  if (!effect) return nullptr;
  engine::SceneObject* made =
      engine::Engine::Current().Service<engine::InstancePool>().Take(*effect);
  if (!made) return nullptr;
  // An added timer does not match the template, so that instance is destroyed when it expires.
  TimedDestroy* timer = made->GetComponent<TimedDestroy>();
  if (!timer) timer = &made->AddComponent<TimedDestroy>();
  timer->p_Source = effect;
  engine::Transform& t = made->GetTransform();
  if (parent) t.SetParent(parent);
  t.SetPositionAndRotation(position, rotation);
  t.SetLocalScale(engine::Vector3::One() * scale);
  return made;
}
