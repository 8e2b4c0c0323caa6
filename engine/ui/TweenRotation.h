#pragma once
// Turns its object: local Euler angles in degrees, interpolated angle by angle.

#include "engine/ui/ValueTween.h"

namespace engine {

class TweenRotation : public ValueTween<Vector3> {
 public:
  TweenRotation() : ValueTween(Vector3::Zero(), Vector3::Zero()) {}
  static TweenRotation& Begin(SceneObject& object, float duration, const Vector3& to) {
    return ValueTween::Begin<TweenRotation>(object, duration, to);
  }
  Vector3 CurrentValue() const override;

 protected:
  void Apply(float value) override;
};

}  // namespace engine
