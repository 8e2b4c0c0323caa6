/*
 * Binds the shared value tween to a Vector3 scale; both endpoints start at one, so the default
 * blend is unit scale, not zero.
 */
#pragma once
// Scales its object (local scale).

#include "engine/ui/ValueTween.h"

namespace engine {

class TweenScale : public ValueTween<Vector3> {
 public:
  TweenScale() : ValueTween(Vector3::One(), Vector3::One()) {}
  static TweenScale& Begin(SceneObject& object, float duration, const Vector3& to) {
    return ValueTween::Begin<TweenScale>(object, duration, to);
  }
  Vector3 CurrentValue() const override;

 protected:
  void Apply(float value) override;
};

}  // namespace engine
