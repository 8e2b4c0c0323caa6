/*
 * Enrols the collider with the current engine's physics service on waking.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"

namespace engine {

void Collider::Awake() {
  Engine::Current().Service<PhysicsService>().Add(*this);
}

}  // namespace engine
