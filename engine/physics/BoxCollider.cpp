/*
 * Places the box in the world from its object's transform and wraps the result in an axis-aligned
 * bound. WorldBounds starts from WorldBox, and both read the transform afresh on each call.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Transform.h"

namespace engine {

ENGINE_REGISTER(BoxCollider);

void BoxCollider::Fields(FieldVisitor& v) {
  Collider::Fields(v);
  v.Field("m_Center", center_);
  v.Field("m_Size", size_);
}

OrientedBox BoxCollider::WorldBox() const {
  const Transform& t = GetTransform();
  const Quaternion rotation = t.Rotation();
  const Vector3 scale = t.LossyScale();
  OrientedBox box;
  box.center = t.TransformPoint(center_);
  box.axes[0] = rotation * Vector3::Right();
  box.axes[1] = rotation * Vector3::Up();
  box.axes[2] = rotation * Vector3::Forward();
  // Abs keeps half sizes non-negative under a mirrored scale; CastBox clamps to [-half, half] and
  // needs that order.
  for (int i = 0; i < 3; ++i) box.halfSize[i] = Mathf::Abs(size_[i] * scale[i]) * 0.5f;
  return box;
}

Bounds BoxCollider::WorldBounds() const {
  const OrientedBox box = WorldBox();
  // A unit cube turned 45 degrees about y reaches 0.707 * 0.5 twice, so 0.707, along x.
  Vector3 reach;
  for (int i = 0; i < 3; ++i)
    for (int axis = 0; axis < 3; ++axis)
      reach[i] += Mathf::Abs(box.axes[axis][i]) * box.halfSize[axis];
  return Bounds(box.center, reach * 2.0f);
}

}  // namespace engine
