/*
 * Turns the local centre and radius into world values through the object's transform. The bound is
 * a cube built from those two results.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Transform.h"

namespace engine {

ENGINE_REGISTER(SphereCollider);

void SphereCollider::Fields(FieldVisitor& v) {
  Collider::Fields(v);
  v.Field("m_Center", center_);
  v.Field("m_Radius", radius_);
}

Vector3 SphereCollider::WorldCenter() const {
  return GetTransform().TransformPoint(center_);
}

float SphereCollider::WorldRadius() const {
  const Vector3 s = GetTransform().LossyScale();
  // Radius 0.5 under scale (1, -3, 2) gives 1.5; Abs keeps mirrored scales from shrinking or
  // negating it.
  return Mathf::Abs(radius_) * Mathf::Max({Mathf::Abs(s.x), Mathf::Abs(s.y), Mathf::Abs(s.z)});
}

Bounds SphereCollider::WorldBounds() const {
  const float r = WorldRadius();
  return Bounds(WorldCenter(), Vector3{r, r, r} * 2.0f);
}

}  // namespace engine
