#pragma once
// The base of the shapes that physics queries hit. A collider counts while it
// is enabled on an active object, on its object's layer.

#include "engine/core/Behaviour.h"
#include "engine/math/Bounds.h"

namespace engine {

class Collider : public Behaviour {
 public:
  void Awake() override;

  // The world box around the shape.
  virtual Bounds WorldBounds() const = 0;

 protected:
  Collider() = default;
};

}  // namespace engine
