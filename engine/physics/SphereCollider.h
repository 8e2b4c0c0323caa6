#pragma once
// A sphere in its object's space: a centre and a radius.

#include "engine/math/Vector.h"
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
 public:
  const Vector3& Center() const { return center_; }
  void SetCenter(const Vector3& center) { center_ = center; }
  float Radius() const { return radius_; }
  void SetRadius(float radius) { radius_ = radius; }

  Vector3 WorldCenter() const;
  // The radius times the largest axis of the object's overall scale.
  float WorldRadius() const;
  Bounds WorldBounds() const override;

  void Fields(FieldVisitor& v) override;

 private:
  Vector3 center_;
  float radius_ = 0.5f;
};

}  // namespace engine
