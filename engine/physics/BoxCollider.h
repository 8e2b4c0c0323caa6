#pragma once
// A box in its object's space: a centre and a full size.

#include "engine/math/Vector.h"
#include "engine/physics/Collider.h"

namespace engine {

// A box placed in the world: centre, unit axes and half sizes along them.
struct OrientedBox {
  Vector3 center;
  Vector3 axes[3];
  Vector3 halfSize;
};

class BoxCollider : public Collider {
 public:
  const Vector3& Center() const { return center_; }
  void SetCenter(const Vector3& center) { center_ = center; }
  const Vector3& Size() const { return size_; }
  void SetSize(const Vector3& size) { size_ = size; }

  // Placed by the object's transform, scaled by its overall scale.
  OrientedBox WorldBox() const;
  Bounds WorldBounds() const override;

  void Fields(FieldVisitor& v) override;

 private:
  Vector3 center_;
  Vector3 size_ = Vector3::One();
};

}  // namespace engine
